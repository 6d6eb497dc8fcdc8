// CCustomMessageBox: the program's own message box. A small borderless modal dialog on a dark
// PNG background, the text in large white letters, and OK, OK/Cancel, Yes/No or no buttons (a
// wait box). DoModal returns IDOK for OK or Yes and IDCANCEL for everything else.
//
// g_pCustomMessageBox names the box that is open, so that code (also on worker threads) can
// close it: call CloseCustomMessageBox(), which posts the box WM_COMMAND IDOK. A close from
// code ends an OK box or a wait box with IDOK, but never answers a question (OK/Cancel,
// Yes/No) on the user's behalf: such a box then returns IDCANCEL. A close that comes before
// the box's window exists closes the box as soon as it does. A box that reports a failure
// stays until the user closes it: code never closes it.
#pragma once

#include <mutex>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/string/CString.h"
#include "ui/ColorEdit.h"
#include "ui/GdipButton.h"

// The button set (m_nType).
enum MessageBoxType { kMessageBoxOk = 0, kMessageBoxOkCancel = 1, kMessageBoxYesNo = 4, kMessageBoxWait = 8 };

class CCustomMessageBox : public CDialogEx {
 public:
  // The argument is not used: the box is owned by the application's main window.
  explicit CCustomMessageBox(CWnd* pParent = nullptr);
  ~CCustomMessageBox() override;

  CFont m_font;
  Gdiplus::Bitmap* m_pBackground = nullptr;
  CGdipButton m_btnOK;
  CGdipButton m_btnCancel;
  CColorEdit m_editMessage;
  CBrush m_brush;
  CString m_strMessage;
  int m_nType = kMessageBoxOk;
  // Labels of the two buttons of a Yes/No box in place of "Yes" and "No" (empty: those).
  CString m_strYesLabel;
  CString m_strNoLabel;
  // TRUE when code closed a question (OK/Cancel, Yes/No) that the user did not answer; its
  // IDCANCEL is then no "No".
  BOOL ClosedByCode() const { return m_bClosedByCode; }
  bool m_bPainted = false;  // the box has been painted once
  // Makes this box one that reports a failure (call before DoModal): no close from code ends
  // it, and a close of the open box meant for another leaves it alone.
  void MarkAsFailureReport();
  BOOL ReportsFailure() const;
  // The box's window while it takes close requests (none before its window is made, none after
  // it is gone): for threads other than the UI thread, which read it under
  // CustomMessageBoxLock(); m_hWnd is the UI thread's.
  HWND OpenWindow() const { return m_hWndOpen; }
  // A new text for the open box (a wait box telling how far its work has come); the box keeps
  // the size its first text gave it. UI thread.
  void SetMessage(const CString& strMessage);

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DrawMessage(CDC* pDC, CRect rc);

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnDestroy();

 private:
  friend BOOL CloseCustomMessageBox();
  friend BOOL CloseCustomMessageBox(CCustomMessageBox* pBox);
  // Both guarded by the boxes' lock: the window that a close request may be posted to, and a
  // close request that came before there was one.
  HWND m_hWndOpen = nullptr;
  bool m_bClosePending = false;
  BOOL m_bClosedByCode = FALSE;
  bool m_bReportsFailure = false;  // guarded by the boxes' lock
  // How much taller than its background the box is, for a text that needs more lines.
  int m_nGrowth = 0;

  void LabelButton(CGdipButton& button, const CString& label);
  // The steps of OnInitDialog.
  int SizeToMessage();
  void SetUpHiddenText();
  void PlaceButtons(int w);
  void AcceptCloseRequests();

  DECLARE_MESSAGE_MAP()
};

// The box constructed last that is still alive (NULL when none). Written on the UI thread;
// other threads read it only under CustomMessageBoxLock(), or better through
// CloseCustomMessageBox().
extern CCustomMessageBox* g_pCustomMessageBox;
std::mutex& CustomMessageBoxLock();

// Closes the open box from any thread, as code (not the user) does: posts it WM_COMMAND IDOK,
// or marks it to close as soon as its window exists. FALSE when no box is open, or when the
// open box reports a failure (it is left for the user).
BOOL CloseCustomMessageBox();
// Closes exactly pBox, whichever box is open in front of it, as above: the way code closes the
// wait box it showed itself. FALSE when pBox is no longer alive or reports a failure.
BOOL CloseCustomMessageBox(CCustomMessageBox* pBox);
