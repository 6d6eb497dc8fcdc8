#include "platform/mfc/CDataExchange.h"

#include <string>

#include "platform/mfc/CWnd.h"

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND h = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
  if (!h) Fail();
  return h;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (rControl.m_hWnd) return;
  if (HWND h = pDX->PrepareCtrl(nIDC)) {
    if (!rControl.SubclassWindow(h)) pDX->Fail();
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) {
    CWnd::FromHandle(h)->GetWindowText(value);
  } else {
    ::SetWindowTextW(h, static_cast<LPCTSTR>(value));
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (!h) return;
  if (pDX->m_bSaveAndValidate) {
    CString text;
    CWnd::FromHandle(h)->GetWindowText(text);
    try {
      value = std::stoi(tv::Utf16ToUtf8(std::u16string_view(static_cast<LPCTSTR>(text), static_cast<size_t>(text.GetLength()))));
    } catch (...) {
      pDX->Fail();
    }
  } else {
    CString text;
    text.Format(u"%d", value);
    ::SetWindowTextW(h, static_cast<LPCTSTR>(text));
  }
}
