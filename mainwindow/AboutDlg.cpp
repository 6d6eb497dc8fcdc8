#include "mainwindow/AboutDlg.h"

#include <iterator>

#include "mainwindow/BraksoWareDlg.h"
#include "protocol/FwVersion.h"
#include "platform/mfc/AfxMsg.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CWinApp.h"
#include "platform/win32/controls/Controls.h"
#include "res/ResourceIds.h"
#include "ui/ProgramColours.h"

namespace {

constexpr COLORREF kBack = kProgramBackground;  // the program's background
constexpr COLORREF kText = RGB(0xE4, 0xE4, 0xE4);

// The box's client size and its parts: the icon on the left, the two lines beside it, OK at
// the bottom right. The template's dialog-unit sizes are too narrow for the lines' font.
constexpr int kClientCx = 440, kClientCy = 150;
constexpr int kMargin = 24;
constexpr int kIconSize = 48;
constexpr int kTextX = kMargin + kIconSize + 20, kTextCy = 24;
constexpr int kLineY[] = {28, 58};
constexpr int kButtonCx = 100, kButtonCy = 32;

}  // namespace

CString AboutVersionLine() { return CString(u"Tandrel Vrel, Version ") + FormatFwVersion(PROGRAM_VERSION); }

BEGIN_MESSAGE_MAP(CAboutDlg, CDialogEx)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialogEx(IDD_ABOUTBOX) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  SetBackgroundColor(kBack);
  m_brBack.CreateSolidBrush(kBack);

  CRect rcWindow, rcClient;
  GetWindowRect(&rcWindow);
  GetClientRect(&rcClient);
  SetWindowPos(nullptr, 0, 0, kClientCx + rcWindow.Width() - rcClient.Width(),
               kClientCy + rcWindow.Height() - rcClient.Height(), SWP_NOMOVE | SWP_NOZORDER);

  // The template's items in their order: the icon, the two lines, OK.
  int nLine = 0;
  for (CWnd* pChild = GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
    if (pChild->GetDlgCtrlID() == IDOK) {
      pChild->MoveWindow(kClientCx - kMargin - kButtonCx, kClientCy - kMargin - kButtonCy, kButtonCx, kButtonCy);
    } else if ((pChild->GetStyle() & SS_TYPEMASK) == SS_ICON) {
      pChild->MoveWindow(kMargin, kMargin, kIconSize, kIconSize);
      // The child is a plain CWnd wrapper, not a CStatic: the icon goes by message.
      const HICON hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : nullptr;
      pChild->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon));
    } else if (nLine < static_cast<int>(std::size(kLineY))) {
      // The first line names the version the program reports everywhere else too.
      if (nLine == 0) pChild->SetWindowText(AboutVersionLine());
      pChild->MoveWindow(kTextX, kLineY[nLine++], kClientCx - kTextX - kMargin, kTextCy);
    }
  }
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
