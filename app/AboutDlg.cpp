#include "app/AboutDlg.h"

#include "platform/mfc/AfxMsg.h"
#include "platform/mfc/CDC.h"
#include "res/ResourceIds.h"

namespace {

constexpr COLORREF kBack = RGB(0x1A, 0x19, 0x1D);  // the program's background
constexpr COLORREF kText = RGB(0xE4, 0xE4, 0xE4);

}  // namespace

BEGIN_MESSAGE_MAP(CAboutDlg, CDialogEx)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialogEx(IDD_ABOUTBOX) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  SetBackgroundColor(kBack);
  m_brBack.CreateSolidBrush(kBack);
  return TRUE;
}

HBRUSH CAboutDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_STATIC) {
    pDC->SetTextColor(kText);
    pDC->SetBkColor(kBack);
    return m_brBack;
  }
  return CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
}
