#include "profiles/ProfileFiles.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/mfc/AppProfile.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CFileFind.h"
#include "res/ResourceIds.h"
#include "platform/win32/files/FileApi.h"
#include "platform/win32/files/Paths.h"
#include "platform/win32/kernel/Sync.h"
#include "profiles/ProfileRecordCheck.h"

namespace {

// Reasons (string table).

// Profile files are written one at a time, whichever thread saves.
std::mutex& ProfileWriteLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

CString ProfileNameFromFileName(const CString& strFileName) {
  const int nDot = strFileName.ReverseFind(u'.');
  return nDot < 0 ? strFileName : strFileName.Left(nDot);
}

BOOL IsValidProfileName(const CString& strName) { return ProfileNameProblem(strName) == 0; }

UINT ProfileNameProblem(const CString& strName) {
  const int n = strName.GetLength();
  if (n == 0) return IDS_PROFILE_NAME_EMPTY;
  if (n > kMaxProfileNameLength) return IDS_PROFILE_NAME_LONG;
  if (strName == u"." || strName == u"..") return IDS_PROFILE_NAME_DOTS;
  for (int i = 0; i < n; ++i) {
    const char16_t c = strName[i];
    if (c == u'/' || c == u'\\') return IDS_PROFILE_NAME_SLASH;
    if (c < 0x20 || c == 0x7F) return IDS_PROFILE_NAME_CONTROL;
  }
  if (strName[0] == u' ' || strName[n - 1] == u' ') return IDS_PROFILE_NAME_SPACE;
  return 0;
}

CString FormatProfilePath(const CString& strFolder, const CString& strName) {
  return tv::PathJoin(strFolder, strName + kProfileExtension);
}

BOOL IsProfileFolder(const CString& strFolder) {
  if (strFolder.IsEmpty()) return FALSE;
  const DWORD dwAttributes = GetFileAttributesW(strFolder);
  return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

BOOL EnsureProfileFolder(const CString& strFolder) {
  if (strFolder.IsEmpty()) return FALSE;
  if (IsProfileFolder(strFolder)) return TRUE;
  const CString strParent = tv::PathFolder(strFolder);
  if (!strParent.IsEmpty() && strParent != strFolder && !IsProfileFolder(strParent)) EnsureProfileFolder(strParent);
  CreateDirectoryW(strFolder, nullptr);
  return IsProfileFolder(strFolder);
}

CString ProfileFolderOrDefault(const CString& strDefaultFolder) {
  const CString strFolder = AppProfileGetString(kProfilePathSection, kProfilePathEntry);
  if (IsProfileFolder(strFolder)) return strFolder;
  EnsureProfileFolder(strDefaultFolder);
  AppProfileWriteString(kProfilePathSection, kProfilePathEntry, strDefaultFolder);
  return strDefaultFolder;
}

bool ProfileNameLess(const CString& a, const CString& b) {
  // ".Default" heads the list also before names such as "..." that sort below it.
  const bool bDefaultA = a == kDefaultProfileName, bDefaultB = b == kDefaultProfileName;
  if (bDefaultA != bDefaultB) return bDefaultA;
  return a.str() < b.str();
}

std::vector<CString> FindProfileNames(const CString& strFolder) {
  std::vector<CString> names;
  if (strFolder.IsEmpty()) return names;
  CFileFind finder;
  BOOL bMore = finder.FindFile(tv::PathJoin(strFolder, kProfileFilePattern));
  while (bMore) {
    bMore = finder.FindNextFile();
    if (finder.IsDirectory()) continue;
    names.push_back(ProfileNameFromFileName(finder.GetFileName()));
  }
  finder.Close();
  std::stable_sort(names.begin(), names.end(), ProfileNameLess);
  return names;
}

ProfileFileCheck CheckProfileFile(const CString& strPath) {
  ProfileFileCheck check;
  CFile file;
  if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
    check.dwError = GetLastError();
    check.state = check.dwError == ERROR_FILE_NOT_FOUND || check.dwError == ERROR_PATH_NOT_FOUND
                      ? ProfileFileState::kMissing
                      : ProfileFileState::kUnreadable;
    return check;
  }
  check.nLength = file.GetLength();
  auto pRecord = std::make_unique<SettingsImage>();
  SetLastError(ERROR_SUCCESS);
  const UINT nRead = file.Read(pRecord.get(), sizeof(SettingsImage));
  const DWORD dwReadError = GetLastError();
  file.Close();
  if (nRead == sizeof(SettingsImage)) {
    check.state = ProfileFileState::kUsable;
  } else if (dwReadError == ERROR_SUCCESS && check.nLength < sizeof(SettingsImage)) {
    check.state = ProfileFileState::kShort;
  } else {
    check.state = ProfileFileState::kUnreadable;
    check.dwError = dwReadError == ERROR_SUCCESS ? static_cast<DWORD>(ERROR_GEN_FAILURE) : dwReadError;
  }
  return check;
}

namespace {

BOOL WriteRecord(const CString& strPath, const SettingsImage& rec, DWORD& dwError) {
  dwError = ERROR_SUCCESS;
  CFile file;
  // Create and write: CFile writes a temporary file and renames it over the old one at Close.
  if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) {
    dwError = GetLastError();
    return FALSE;
  }
  if (!file.Write(&rec, sizeof(SettingsImage))) {
    dwError = GetLastError();
    file.Abort();
    return FALSE;
  }
  if (!file.Close()) {
    dwError = GetLastError();
    return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOL WriteProfileFile(const CString& strPath, const SettingsImage& rec, DWORD& dwError) {
  std::lock_guard<std::mutex> guard(ProfileWriteLock());
  return WriteRecord(strPath, rec, dwError);
}

BOOL WriteProfileFile(const CString& strPath, const SharedSettingsImage& source, SharedSettingsImage* pSaved,
                      DWORD& dwError) {
  std::lock_guard<std::mutex> guard(ProfileWriteLock());
  const std::unique_ptr<SettingsImage> pRecord = source.Snapshot();
  if (!WriteRecord(strPath, *pRecord, dwError)) return FALSE;
  if (pSaved) pSaved->Store(*pRecord);
  return TRUE;
}

BOOL CreateProfileFile(const CString& strPath, const SettingsImage& rec, DWORD& dwError) {
  if (PathFileExistsW(strPath)) {
    dwError = ERROR_ALREADY_EXISTS;
    return FALSE;
  }
  // Written whole beside it under a name no listing shows, then moved to its name without
  // replacing: a file that appeared meanwhile is kept.
  const CString strStage = strPath + u".new";
  if (!WriteProfileFile(strStage, rec, dwError)) return FALSE;
  if (!MoveFileW(strStage, strPath)) {
    dwError = GetLastError();
    DeleteFileW(strStage);
    return FALSE;
  }
  dwError = ERROR_SUCCESS;
  return TRUE;
}

UINT ProfileErrorReasonId(DWORD dwError) {
  switch (dwError) {
    case ERROR_ACCESS_DENIED:
      return IDS_REASON_ACCESS_DENIED;
    case ERROR_PATH_NOT_FOUND:
      return IDS_REASON_PATH_NOT_FOUND;
    case ERROR_DISK_FULL:
      return IDS_REASON_DISK_FULL;
    case ERROR_FILE_NOT_FOUND:
      return IDS_REASON_FILE_NOT_FOUND;
    case ERROR_BAD_FILE_TYPE:
      return IDS_REASON_NOT_A_FILE;
    default:
      return IDS_REASON_OTHER;
  }
}

// ---- The idle event -------------------------------------------------------------------------

namespace {

std::mutex& IdleHoldLock() {
  static std::mutex lock;
  return lock;
}

std::map<HANDLE, int>& IdleHolds() {
  static std::map<HANDLE, int> holds;
  return holds;
}

}  // namespace

CIdleEventHold::CIdleEventHold(HANDLE hEvent) : m_hEvent(hEvent) {
  if (!m_hEvent) return;
  std::lock_guard<std::mutex> guard(IdleHoldLock());
  if (IdleHolds()[m_hEvent]++ == 0) ResetEvent(m_hEvent);
}

CIdleEventHold::~CIdleEventHold() {
  if (!m_hEvent) return;
  std::lock_guard<std::mutex> guard(IdleHoldLock());
  auto it = IdleHolds().find(m_hEvent);
  if (it == IdleHolds().end()) return;
  if (--it->second == 0) {
    IdleHolds().erase(it);
    SetEvent(m_hEvent);
  }
}

// ---- The current profile --------------------------------------------------------------------

void StoreCurrentProfile(int nIndex, const CString& strName) {
  AppProfileWriteInt(kCurrentProfileSection, kCurrentProfileIndexEntry, nIndex);
  if (nIndex < 0) return;
  AppProfileWriteString(kCurrentProfileSection, kCurrentProfileNameEntry, strName);
  AppProfileWriteInt(kCurrentProfileSection, kCurrentProfileNameIndexEntry, nIndex);
}

int RecallCurrentProfileIndex(const std::vector<CString>& names) {
  const int nIndex = static_cast<int>(AppProfileGetInt(kCurrentProfileSection, kCurrentProfileIndexEntry, -1));
  const CString strName = AppProfileGetString(kCurrentProfileSection, kCurrentProfileNameEntry);
  const int nNameIndex = static_cast<int>(AppProfileGetInt(kCurrentProfileSection, kCurrentProfileNameIndexEntry, -1));
  if (strName.IsEmpty() || nNameIndex != nIndex) return nIndex;
  const auto it = std::find(names.begin(), names.end(), strName);
  return it == names.end() ? nIndex : static_cast<int>(it - names.begin());
}

BOOL ReadProfileRecord(const CString& strPath, SettingsImage& rec, ProfileRecordFault* peFault) {
  CFile file;
  if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return FALSE;
  // One byte more than a record, to see a file that is longer.
  std::vector<BYTE> bytes(SETTINGS_IMAGE_SIZE + 1);
  UINT nRead = 0;
  for (;;) {
    const UINT n = file.Read(bytes.data() + nRead, static_cast<UINT>(bytes.size()) - nRead);
    if (n == 0) break;
    nRead += n;
    if (nRead == bytes.size()) break;
  }
  file.Close();
  *peFault = CheckProfileRecord(bytes.data(), nRead);
  if (*peFault == ProfileRecordFault::None) std::memcpy(&rec, bytes.data(), SETTINGS_IMAGE_SIZE);
  return TRUE;
}
