// The two hosts the program talks to, which a person may change: the download server (update
// information, installer, firmware files) and the maker's web host (pages opened in the
// browser). Both are registry values of the application profile, section "Server":
//
//   DownloadServer   default "https://download.tandrel-vrel.example/"
//   WebHost          default "https://www.tandrel-vrel.example/"
//
// A value that is missing, empty or not an http(s) address gives the default. The result always
// ends with "/", so the fixed paths are appended as they stand.
#pragma once

#include "platform/string/CString.h"

inline constexpr char16_t kServerSection[] = u"Server";
inline constexpr char16_t kDownloadServerEntry[] = u"DownloadServer";
inline constexpr char16_t kWebHostEntry[] = u"WebHost";
inline constexpr char16_t kDefaultDownloadServer[] = u"https://download.tandrel-vrel.example/";
inline constexpr char16_t kDefaultWebHost[] = u"https://www.tandrel-vrel.example/";

CString GetDownloadServerUrl();
// TRUE when the person has set a usable download server of their own; without one the update
// checks look nowhere.
BOOL HasDownloadServer();
CString GetWebHostUrl();

// The rule behind both: strValue when it is an http:// or https:// address (with a "/" added
// when it has none at its end), else strDefault.
CString NormaliseServerUrl(const CString& strValue, const CString& strDefault);
