// The registry of the current user, kept in one text file: every key by its full path (from
// HKEY_CURRENT_USER down), every value with its type and data (REG_DWORD, REG_SZ, REG_BINARY;
// other types are kept by number). Key and value names compare without regard to case, as in
// the Windows registry.
//
// The file is $XDG_CONFIG_HOME/Tandrel Vrel/registry.ini. Every change re-reads the file under a
// lock shared by all processes of the user, applies itself and replaces the file atomically,
// so two copies of the program never undo each other's changes and a crash never leaves half a
// file. A file that cannot be read or understood is moved aside as registry.ini.corrupt-<time>
// (nothing is lost) and the store starts empty; when it cannot even be moved aside the store
// refuses every change rather than overwrite it.
//
// One value is not kept in the file: "Tandrel Vrel" under
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run, the program's autorun entry,
// is the XDG autostart file $XDG_CONFIG_HOME/autostart/tandrel-vrel.desktop. The file's presence
// is the value's presence, its Exec line the value's text (REG_SZ only).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/files/RegistryText.h"
#include "platform/win32/kernel/WinTypes.h"

namespace tv {

// The key and value that stand for the autostart file.
inline constexpr char16_t REGISTRY_RUN_KEY[] = u"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char16_t REGISTRY_AUTORUN_VALUE[] = u"Tandrel Vrel";

class CRegistryStore {
 public:
  // strFile: the store file; strAutostartFile: the file of the autorun value (native paths).
  CRegistryStore(std::string strFile, std::string strAutostartFile);
  ~CRegistryStore();
  CRegistryStore(const CRegistryStore&) = delete;
  CRegistryStore& operator=(const CRegistryStore&) = delete;

  // Key paths are full paths with "\" between the names, starting at HKEY_CURRENT_USER.
  // Results are Win32 error codes (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED...).

  // Opens a key; with bCreate it is created (with its parents) when missing, and *pbCreated
  // tells which happened.
  LONG OpenKey(const std::u16string& strKey, bool bCreate, bool* pbCreated = nullptr);
  LONG QueryValue(const std::u16string& strKey, const std::u16string& strName, DWORD* pdwType,
                  std::vector<BYTE>* pData);
  LONG SetValue(const std::u16string& strKey, const std::u16string& strName, DWORD dwType, const BYTE* pData,
                std::size_t nSize);
  LONG DeleteValue(const std::u16string& strKey, const std::u16string& strName);

  // The first change that could not be written to the file since the last one that could: the
  // file and the reason (a Win32 error), once. A change that could not be written is kept while
  // the program runs and goes to the file with the next change that can be written.
  struct WriteFailure {
    std::string strFile;
    DWORD dwError = ERROR_SUCCESS;
  };
  std::optional<WriteFailure> TakeWriteFailure();
  // Called (on the writing thread, with the store busy: it may not use the store) when a change
  // could not be written and the failure before it has been followed by a write that worked.
  void SetWriteFailureListener(std::function<void()> fnListener);

  // The name a file that could not be read was moved aside to (registry.ini.corrupt-<date>-
  // <time>), once: the call after it gives an empty string until another file is set aside.
  std::string TakeSetAsideFile();

  const std::string& GetFilePath() const { return m_strFile; }
  const std::string& GetAutostartPath() const { return m_strAutostartFile; }

 private:
  struct Data;
  struct FileSignature {
    bool bExists = false;
    unsigned long long nDev = 0, nIno = 0, nSize = 0;
    long long nMtimeSec = 0, nMtimeNsec = 0;
    bool operator==(const FileSignature&) const = default;
  };

  // Brings the keys up to date with the file. bLocked: the caller holds the file lock (only
  // then may a bad file be moved aside).
  void Refresh(bool bLocked, bool bForce);
  FileSignature ReadSignature() const;
  bool KeyExists(const std::u16string& strFoldedKey) const;
  template <typename Fn>
  LONG Change(Fn fnChange);

  std::string m_strFile;
  std::string m_strAutostartFile;
  std::mutex m_mutex;
  std::unique_ptr<Data> m_pData;
  FileSignature m_signature;
  bool m_bLoaded = false;
  // The file could be neither read nor moved aside: no change may replace it.
  bool m_bBlocked = false;
  // Where a bad file was moved aside, until TakeSetAsideFile hands it on.
  std::string m_strSetAside;
  // The keys hold changes the file does not: they stay until the file changes or is written.
  bool m_bUnsaved = false;
  // A failed write has been reported; the next one that works ends the streak.
  bool m_bFailureReported = false;
  std::optional<WriteFailure> m_failure;
  std::function<void()> m_fnFailureListener;

  LONG RecordWriteResult(LONG lResult, DWORD dwError);
};

// The process's store, at the paths the environment gives when it is first used. The shared
// form stays valid across ResetRegistryStore.
std::shared_ptr<CRegistryStore> GetSharedRegistryStore();
CRegistryStore& GetRegistryStore();
// Forgets the process's store, so that the next use opens it again from the environment (tests
// that switch XDG_CONFIG_HOME). Open key handles stay valid.
void ResetRegistryStore();

}  // namespace tv
