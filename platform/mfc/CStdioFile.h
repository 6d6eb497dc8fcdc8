// CStdioFile: a text file read and written line by line. Text is "ANSI" (CP949, see
// AnsiText.h) unless the file starts with a UTF-8 byte order mark, in which case it is read as
// UTF-8. In text mode (the default) a line's "\r\n" ending is read as "\n"; written text is
// stored as given.
#pragma once

#include <string>

#include "platform/mfc/CFile.h"

class CStdioFile : public CFile {
 public:
  CStdioFile() = default;

  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags) override;

  // Reads the next line without its line end. FALSE at the end of the file (nothing read).
  // Bytes that are not valid in the file's code page read as U+FFFD.
  virtual BOOL ReadString(CString& rString);
  // Writes the text in the file's code page; characters that it cannot hold are written as "?".
  virtual BOOL WriteString(LPCTSTR lpsz);

  UINT Read(void* lpBuf, UINT nCount) override;
  BOOL Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetPosition() const override;
  BOOL SetLength(ULONGLONG dwNewLen) override;
  BOOL Close() override;
  void Abort() override;

 private:
  // Fills the read buffer; false at the end of the file.
  bool Fill();
  void DropBuffer();

  std::string m_buffer;
  std::size_t m_nBufferPos = 0;
  bool m_bText = true;
  bool m_bUtf8 = false;
  bool m_bStartChecked = false;
};
