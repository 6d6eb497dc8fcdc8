// Profile files: one settings record (SettingsImage) per file "<folder>/<name>.WKD".
//
// What the main window's profile operations share: the names and paths, the listing order, the
// check a file must pass before it is loaded or applied, the write (atomic, one at a time), the
// idle event held reset while a write runs, and the current profile remembered by name.
//
// No windows here: the main window shows what these functions report.
#pragma once

#include <vector>

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"
#include "profiles/ProfileRecordCheck.h"
#include "protocol/SettingsImage.h"
#include "profiles/SettingsImages.h"

inline constexpr char16_t kProfileExtension[] = u".WKD";
inline constexpr char16_t kProfileFilePattern[] = u"*.WKD";
inline constexpr char16_t kDefaultProfileName[] = u".Default";

// Application-profile values of the profile folder and the current profile.
inline constexpr char16_t kProfilePathSection[] = u"Path";
inline constexpr char16_t kProfilePathEntry[] = u"Profile";
inline constexpr char16_t kCurrentProfileSection[] = u"Profile";
inline constexpr char16_t kCurrentProfileIndexEntry[] = u"Index";
// The current profile's name, and the index it had when the name was stored. The name counts
// only while "Index" still holds that index: code that moves "Index" alone is then believed.
inline constexpr char16_t kCurrentProfileNameEntry[] = u"Name";
inline constexpr char16_t kCurrentProfileNameIndexEntry[] = u"NameIndex";

// ---- Names and paths ------------------------------------------------------------------------

// The profile name of a file name: the text before its last "." (".Default.WKD" → ".Default",
// "a.b.WKD" → "a.b"); a name without "." is its own profile name.
CString ProfileNameFromFileName(const CString& strFileName);
// The longest profile name, in UTF-16 code units.
inline constexpr int kMaxProfileNameLength = 19;
// TRUE when strName can name a profile file: not empty, at most kMaxProfileNameLength code
// units, no '/' or '\', no control characters, not "." or "..", no space at either end.
BOOL IsValidProfileName(const CString& strName);
// Why a name cannot name a profile file: the string id of the reason to show under the name
// field, 0 for a name that can (IsValidProfileName).
UINT ProfileNameProblem(const CString& strName);
// "<folder>/<name>.WKD".
CString FormatProfilePath(const CString& strFolder, const CString& strName);
// TRUE when strFolder is not empty and names an existing folder.
BOOL IsProfileFolder(const CString& strFolder);
// Makes the folder, and the folders above it that are missing. TRUE when it exists afterwards.
BOOL EnsureProfileFolder(const CString& strFolder);
// The profile folder ("Path"/"Profile") when it names an existing folder; otherwise
// strDefaultFolder (the main window's m_strProfileDir), made when missing and stored as the
// profile folder.
CString ProfileFolderOrDefault(const CString& strDefaultFolder);

// ---- Listing ----------------------------------------------------------------------------------

// The listing order: ".Default" first, then code unit by code unit (UTF-16, case-sensitive),
// the order Add sorts in: names that begin with a dot, digits, capitals, small letters.
bool ProfileNameLess(const CString& a, const CString& b);
// The profile names of the files "*.WKD" in the folder (any case of the extension, hidden
// files such as ".Default.WKD" included, folders left out), in the listing order. Empty when
// the folder is empty or missing.
std::vector<CString> FindProfileNames(const CString& strFolder);

// ---- Checking before a load ---------------------------------------------------------------------

enum class ProfileFileState {
  kUsable,      // holds at least a whole record (a longer file is read for its first record)
  kMissing,     // no such file, or its folder is missing
  kShort,       // fewer bytes than a record
  kUnreadable,  // cannot be opened or read (no permission, a folder, an I/O error)
};

struct ProfileFileCheck {
  ProfileFileState state = ProfileFileState::kMissing;
  DWORD dwError = ERROR_SUCCESS;  // the Win32 error for kMissing and kUnreadable
  ULONGLONG nLength = 0;          // the file's length when it could be opened
};

// Opens the file and reads one whole record from it; nothing is changed.
ProfileFileCheck CheckProfileFile(const CString& strPath);

// Reads a profile file whole and checks it: rec takes the record only when the file holds
// exactly one record and its contents pass CheckProfileRecord; otherwise *peFault says why.
// FALSE when the file cannot be opened.
BOOL ReadProfileRecord(const CString& strPath, SettingsImage& rec, ProfileRecordFault* peFault);

// ---- Writing --------------------------------------------------------------------------------------

// Writes rec as the whole content of the file: to a temporary file beside it, flushed to the
// disk, renamed over it. One write at a time in the process. On failure the old file is whole,
// FALSE is returned and dwError holds the Win32 error.
BOOL WriteProfileFile(const CString& strPath, const SettingsImage& rec, DWORD& dwError);
// The same for an image: its copy is taken when this write's turn comes, and is stored into
// *pSaved (when given) only once it is on the disk, so pSaved always holds the last record
// written.
BOOL WriteProfileFile(const CString& strPath, const SharedSettingsImage& source, SharedSettingsImage* pSaved,
                      DWORD& dwError);

// Makes a new profile file holding rec; never replaces anything. When the name is taken, FALSE
// with ERROR_ALREADY_EXISTS and nothing changed. The file appears whole or not at all.
BOOL CreateProfileFile(const CString& strPath, const SettingsImage& rec, DWORD& dwError);

// The string-table text (its id) that tells the user why a profile file could not be written
// or read, for a Win32 error.
UINT ProfileErrorReasonId(DWORD dwError);

// ---- The idle event -------------------------------------------------------------------------------

// Keeps a manual-reset idle event reset for as long as any hold on it lives, on any thread: the
// first hold resets it, the last one to end sets it. A write that runs inside another (a save
// inside the profile writer) therefore cannot end a reader's wait early. A null handle is
// ignored.
class CIdleEventHold {
 public:
  explicit CIdleEventHold(HANDLE hEvent);
  ~CIdleEventHold();
  CIdleEventHold(const CIdleEventHold&) = delete;
  CIdleEventHold& operator=(const CIdleEventHold&) = delete;

 private:
  HANDLE m_hEvent;
};

// ---- The current profile --------------------------------------------------------------------------

// Stores the current profile: "Profile"/"Index" and, for a profile (nIndex >= 0), its name.
void StoreCurrentProfile(int nIndex, const CString& strName);
// The stored current profile's index in names: the position of the stored name when it is
// listed and "Index" has not been moved since it was stored, else "Profile"/"Index" (-1 when
// missing).
int RecallCurrentProfileIndex(const std::vector<CString>& names);
