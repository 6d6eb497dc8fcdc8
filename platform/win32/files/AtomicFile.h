// Atomic replacement of a file: the new content is written to a temporary file in the same
// folder, flushed to the disk, and renamed over the target in one step. Whatever happens before
// the rename (a crash, a full disk, a failed write), the target keeps its old content whole.
//
// Files that hold the user's data (profiles, macro files, the registry store) are written this
// way; CFile uses it for every "create" open with write access.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

namespace tv {

class CAtomicFileWriter {
 public:
  CAtomicFileWriter() = default;
  // Abandons a temporary file that was not committed.
  ~CAtomicFileWriter();
  CAtomicFileWriter(const CAtomicFileWriter&) = delete;
  CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

  // Creates the temporary file beside strTarget (a native path). When strTarget is a symbolic
  // link, the file it points to is the one replaced. FALSE (last error set) when the folder
  // does not take a new file.
  BOOL Begin(const std::string& strTarget);
  BOOL IsActive() const { return m_fd >= 0; }
  // The temporary file's descriptor (read, write, seek, truncate as on any file).
  int GetDescriptor() const { return m_fd; }
  // Writes all of the bytes at the current position; FALSE (and the commit will fail) when
  // they could not be written.
  BOOL Write(const void* pData, std::size_t nSize);
  // Marks the content as incomplete: Commit then abandons it.
  void MarkFailed() { m_bFailed = true; }
  // Gives the new file these permission bits instead of the target's.
  void SetMode(unsigned nMode) { m_nMode = static_cast<int>(nMode & 07777); }
  // Flushes the temporary file, gives it the target's permissions (new files get the usual
  // ones) and renames it over the target. With bReplaceExisting FALSE an existing target is
  // left alone and the result is FALSE with ERROR_FILE_EXISTS. FALSE (target untouched,
  // temporary file removed) when any step, or an earlier write, failed.
  BOOL Commit(BOOL bReplaceExisting = TRUE);
  // Removes the temporary file; the target is untouched.
  void Abandon();

  const std::string& GetTargetPath() const { return m_strTarget; }

 private:
  int m_fd = -1;
  bool m_bFailed = false;
  int m_nMode = -1;
  std::string m_strTarget;
  std::string m_strTemp;
};

// Renames strFrom to strTo unless strTo exists; 0 or the errno value (EEXIST when taken).
int RenameNoReplace(const std::string& strFrom, const std::string& strTo);

// Replaces the whole content of the file at strPath atomically. FALSE (last error set, old
// content whole) on failure.
BOOL ReplaceFileContents(const CString& strPath, const void* pData, std::size_t nSize);
BOOL ReplaceFileContentsNative(const std::string& strPath, const void* pData, std::size_t nSize);

// Removes what interrupted replacements left in the folder (a native path): the ordinary files
// named ".<name>.<12 hex digits>.tmp", the names this writer gives its temporary files, and no
// others. With strOnlyName, only those of that one target name. Only the one running copy of the
// program may call it: another copy's replacement in progress would lose its file. The number
// of files removed.
int RemoveLeftoverTemporaries(const std::string& strFolder, const std::string& strOnlyName = std::string());

// Test hook: called with the temporary file's path after its content is on the disk and before
// it is renamed over the target. A test makes a child process exit here to stand for a crash.
void SetAtomicReplaceHookForTest(std::function<void(const std::string& strTempPath)> fnHook);

}  // namespace tv
