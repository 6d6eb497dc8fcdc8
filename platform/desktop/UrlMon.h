// URL downloads with a progress callback, shaped like the Windows URL moniker API, on libcurl.
//
// URLDownloadToFileW fetches an http or https address (following redirects) into a
// temporary file beside the target and renames it over the target only when the whole body
// arrived with a 2xx status; on any failure no file is left behind. The callback's
// OnProgress is called on the downloading thread; any result other than S_OK abandons the
// download with E_ABORT. Independently of the callback, a download that receives nothing
// for 60 seconds (on the project clock) is abandoned with INET_E_CONNECTION_TIMEOUT.
#pragma once

#include "platform/win32/kernel/Unknown.h"
#include "platform/win32/kernel/WinTypes.h"

struct IBinding;
struct BINDINFO;
struct FORMATETC;
struct STGMEDIUM;

struct IBindStatusCallback : IUnknown {
  virtual HRESULT OnStartBinding(DWORD dwReserved, IBinding* pib) = 0;
  virtual HRESULT GetPriority(LONG* pnPriority) = 0;
  virtual HRESULT OnLowResource(DWORD reserved) = 0;
  virtual HRESULT OnProgress(ULONG ulProgress, ULONG ulProgressMax, ULONG ulStatusCode, LPCWSTR szStatusText) = 0;
  virtual HRESULT OnStopBinding(HRESULT hresult, LPCWSTR szError) = 0;
  virtual HRESULT GetBindInfo(DWORD* grfBINDF, BINDINFO* pbindinfo) = 0;
  virtual HRESULT OnDataAvailable(DWORD grfBSCF, DWORD dwSize, FORMATETC* pformatetc, STGMEDIUM* pstgmed) = 0;
  virtual HRESULT OnObjectAvailable(REFIID riid, IUnknown* punk) = 0;

 protected:
  ~IBindStatusCallback() = default;
};
using LPBINDSTATUSCALLBACK = IBindStatusCallback*;

// Status codes passed to OnProgress.
enum : ULONG {
  BINDSTATUS_FINDINGRESOURCE = 1,
  BINDSTATUS_CONNECTING = 2,
  BINDSTATUS_REDIRECTING = 3,
  BINDSTATUS_BEGINDOWNLOADDATA = 4,
  BINDSTATUS_DOWNLOADINGDATA = 5,
  BINDSTATUS_ENDDOWNLOADDATA = 6,
};

// Failure codes of URLDownloadToFileW.
#define INET_E_INVALID_URL static_cast<HRESULT>(0x800C0002u)
#define INET_E_NO_SESSION static_cast<HRESULT>(0x800C0003u)
#define INET_E_CANNOT_CONNECT static_cast<HRESULT>(0x800C0004u)
#define INET_E_RESOURCE_NOT_FOUND static_cast<HRESULT>(0x800C0005u)
#define INET_E_OBJECT_NOT_FOUND static_cast<HRESULT>(0x800C0006u)
#define INET_E_DATA_NOT_AVAILABLE static_cast<HRESULT>(0x800C0007u)
#define INET_E_DOWNLOAD_FAILURE static_cast<HRESULT>(0x800C0008u)
#define INET_E_CONNECTION_TIMEOUT static_cast<HRESULT>(0x800C000Bu)
#define INET_E_INVALID_REQUEST static_cast<HRESULT>(0x800C000Cu)
#define INET_E_UNKNOWN_PROTOCOL static_cast<HRESULT>(0x800C000Du)
#define INET_E_SECURITY_PROBLEM static_cast<HRESULT>(0x800C000Eu)
#define INET_E_CANNOT_WRITE_FILE static_cast<HRESULT>(0x800C0012u)
// The body is larger than the caller's limit (the system's ERROR_FILE_TOO_LARGE as an HRESULT).
#define INET_E_DOWNLOAD_TOO_LARGE static_cast<HRESULT>(0x800700DFu)

HRESULT URLDownloadToFileW(LPUNKNOWN pCaller, LPCWSTR szURL, LPCWSTR szFileName, DWORD dwReserved,
                           LPBINDSTATUSCALLBACK lpfnCB);
// As URLDownloadToFileW, for a file that cannot be larger than ullMaxBytes (0: no limit): a
// body the server announces as larger is refused before it arrives, and one that grows past
// the limit (an endless answer) is abandoned at the first byte beyond it. Either fails with
// INET_E_DOWNLOAD_TOO_LARGE and leaves nothing behind; at most ullMaxBytes are ever written.
HRESULT URLDownloadToFileLimitedW(LPCWSTR szURL, LPCWSTR szFileName, LPBINDSTATUSCALLBACK lpfnCB,
                                  ULONGLONG ullMaxBytes);

// Seconds without any received byte after which a download is abandoned.
constexpr int kDownloadStallSeconds = 60;

// FormatMessageW for the download failure codes above (and a few system errors): writes the
// system's text for `code` into `buffer` and returns its length, or 0 when there is none.
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100u
DWORD FormatMessageW(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPWSTR lpBuffer,
                     DWORD nSize, void* arguments);

// The URL cache. Downloads here never go through a cache, so there is nothing to purge:
// enumeration finds no entry (ERROR_NO_MORE_ITEMS) and deletion touches nothing.
struct INTERNET_CACHE_ENTRY_INFOW {
  DWORD dwStructSize;
  LPWSTR lpszSourceUrlName;
  LPWSTR lpszLocalFileName;
  DWORD CacheEntryType;
  DWORD dwUseCount;
  DWORD dwHitRate;
  DWORD dwSizeLow;
  DWORD dwSizeHigh;
  FILETIME LastModifiedTime;
  FILETIME ExpireTime;
  FILETIME LastAccessTime;
  FILETIME LastSyncTime;
  LPWSTR lpHeaderInfo;
  DWORD dwHeaderInfoSize;
  LPWSTR lpszFileExtension;
  DWORD dwReserved;
};
using LPINTERNET_CACHE_ENTRY_INFOW = INTERNET_CACHE_ENTRY_INFOW*;

HANDLE FindFirstUrlCacheEntryW(LPCWSTR lpszUrlSearchPattern, LPINTERNET_CACHE_ENTRY_INFOW lpFirstCacheEntryInfo,
                               LPDWORD lpcbCacheEntryInfo);
BOOL FindNextUrlCacheEntryW(HANDLE hEnumHandle, LPINTERNET_CACHE_ENTRY_INFOW lpNextCacheEntryInfo,
                            LPDWORD lpcbCacheEntryInfo);
BOOL DeleteUrlCacheEntryW(LPCWSTR lpszUrlName);
BOOL FindCloseUrlCache(HANDLE hEnumHandle);
