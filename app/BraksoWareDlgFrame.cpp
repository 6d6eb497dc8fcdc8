// CBraksoWareDlg, the frame: painting, the background hand-off to the buttons, close, minimise,
// Back and Default, the tray commands, the raw-input relays, the spectrum pick and the small
// framework forwarders.
#include "app/BraksoWareDlg.h"

BOOL CBraksoWareDlg::PreTranslateMessage(MSG* pMsg) { return CDialogEx::PreTranslateMessage(pMsg); }

LRESULT CBraksoWareDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CDialogEx::WindowProc(message, wParam, lParam);
}

BOOL CBraksoWareDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return CDialogEx::OnNotify(wParam, lParam, pResult);
}

void CBraksoWareDlg::OnSysCommand(UINT nID, LPARAM lParam) { CDialogEx::OnSysCommand(nID, lParam); }

void CBraksoWareDlg::OnPaint() { CDialogEx::OnPaint(); }

HCURSOR CBraksoWareDlg::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_hIcon); }

BOOL CBraksoWareDlg::OnEraseBkgnd(CDC* pDC) { return CDialogEx::OnEraseBkgnd(pDC); }

LRESULT CBraksoWareDlg::OnNcHitTest(CPoint point) { return CDialogEx::OnNcHitTest(point); }

void CBraksoWareDlg::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }

void CBraksoWareDlg::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  CDialogEx::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CBraksoWareDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  CDialogEx::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CBraksoWareDlg::OnRawInput(UINT nInputcode, HRAWINPUT hRawInput) { CDialogEx::OnRawInput(nInputcode, hRawInput); }

LRESULT CBraksoWareDlg::OnSpectrumColor(WPARAM, LPARAM) { return 1; }

void CBraksoWareDlg::OnBnClickedOk() {}

void CBraksoWareDlg::OnBnClickedCancel() {}

void CBraksoWareDlg::OnBnClickedMin() {}

void CBraksoWareDlg::OnBnClickedHome() {}

void CBraksoWareDlg::OnBnClickedLanguage() {}

void CBraksoWareDlg::OnBnClickedDefault() {}

void CBraksoWareDlg::OnBnClickedBack() {}

void CBraksoWareDlg::OnBnClickedKnobShow() {}

void CBraksoWareDlg::OnBnClickedKnobHide() {}

void CBraksoWareDlg::OnTrayShow() {}

void CBraksoWareDlg::OnTrayExit() {}

void CBraksoWareDlg::OnTrayAutorun() {}

void CBraksoWareDlg::OnTrayTopmost() {}

void CBraksoWareDlg::DrawMainWindow(CDC*, const CRect&) {}

void CBraksoWareDlg::SetButtonsBackground(CDC*) {}

void CBraksoWareDlg::RelayRawMouse(const RAWMOUSE*) {}

void RelayRawKeyboard(const RAWKEYBOARD*) {}
