// Dialog data exchange: DoDataExchange binds dialog controls to member objects (DDX_Control
// subclasses the control's window so the member's message map handles it) and moves texts
// between controls and members (DDX_Text).
#pragma once

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

class CWnd;

class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  bool m_bFailed = false;

  // The control's window; NULL (and the exchange marked failed) when the dialog has none.
  HWND PrepareCtrl(int nIDC);
  void Fail() { m_bFailed = true; }
};

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
