#include "platform/mfc/CStdioFile.h"

#include <algorithm>

#include "platform/mfc/AnsiText.h"

namespace {

constexpr char UTF8_BOM[] = "\xEF\xBB\xBF";

}  // namespace

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags) {
  DropBuffer();
  m_bText = (nOpenFlags & typeBinary) == 0;
  m_bUtf8 = false;
  m_bStartChecked = false;
  return CFile::Open(lpszFileName, nOpenFlags);
}

bool CStdioFile::Fill() {
  if (m_nBufferPos < m_buffer.size()) return true;
  m_buffer.resize(8192);
  const UINT n = CFile::Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
  m_buffer.resize(n);
  m_nBufferPos = 0;
  return n > 0;
}

void CStdioFile::DropBuffer() {
  if (m_nBufferPos < m_buffer.size() && GetDescriptor() >= 0) {
    // Give the bytes read ahead back to the file position.
    CFile::Seek(-static_cast<LONGLONG>(m_buffer.size() - m_nBufferPos), current);
  }
  m_buffer.clear();
  m_nBufferPos = 0;
}

BOOL CStdioFile::ReadString(CString& rString) {
  rString.Empty();
  if (GetDescriptor() < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!m_bStartChecked) {
    m_bStartChecked = true;
    if (GetPosition() == 0 && Fill() && m_buffer.size() - m_nBufferPos >= 3 &&
        m_buffer.compare(m_nBufferPos, 3, UTF8_BOM) == 0) {
      m_bUtf8 = true;
      m_nBufferPos += 3;
    }
  }
  std::string line;
  bool bAny = false;
  bool bEnded = false;
  while (!bEnded && Fill()) {
    bAny = true;
    const std::size_t nNewline = m_buffer.find('\n', m_nBufferPos);
    if (nNewline == std::string::npos) {
      line.append(m_buffer, m_nBufferPos, std::string::npos);
      m_nBufferPos = m_buffer.size();
    } else {
      line.append(m_buffer, m_nBufferPos, nNewline - m_nBufferPos);
      m_nBufferPos = nNewline + 1;
      bEnded = true;
    }
  }
  if (!bAny) return FALSE;
  if (m_bText && bEnded && !line.empty() && line.back() == '\r') line.pop_back();
  rString = CString(m_bUtf8 ? tv::Utf8ToUtf16(line) : tv::AnsiToUtf16(line));
  return TRUE;
}

BOOL CStdioFile::WriteString(LPCTSTR lpsz) {
  if (lpsz == nullptr) return TRUE;
  const std::u16string_view text(lpsz);
  const std::string bytes = m_bUtf8 ? tv::Utf16ToUtf8(text) : tv::Utf16ToAnsi(text);
  return Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  char* p = static_cast<char*>(lpBuf);
  UINT nDone = 0;
  if (m_nBufferPos < m_buffer.size()) {
    const std::size_t nTake = std::min<std::size_t>(nCount, m_buffer.size() - m_nBufferPos);
    m_buffer.copy(p, nTake, m_nBufferPos);
    m_nBufferPos += nTake;
    nDone = static_cast<UINT>(nTake);
  }
  if (nDone < nCount) nDone += CFile::Read(p + nDone, nCount - nDone);
  return nDone;
}

BOOL CStdioFile::Write(const void* lpBuf, UINT nCount) {
  DropBuffer();
  return CFile::Write(lpBuf, nCount);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
  DropBuffer();
  return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetPosition() const {
  return CFile::GetPosition() - static_cast<ULONGLONG>(m_buffer.size() - m_nBufferPos);
}

BOOL CStdioFile::SetLength(ULONGLONG dwNewLen) {
  DropBuffer();
  return CFile::SetLength(dwNewLen);
}

BOOL CStdioFile::Close() {
  m_buffer.clear();
  m_nBufferPos = 0;
  return CFile::Close();
}

void CStdioFile::Abort() {
  m_buffer.clear();
  m_nBufferPos = 0;
  CFile::Abort();
}
