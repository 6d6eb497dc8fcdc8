// CPollingrateDlg: the polling-rate page, a borderless child dialog of the main window
// (template 463, 1,140 x 350) with one row per rate; its clicks go to the main window's rate
// handlers. The main window's start-up creates it hidden.
#pragma once

#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/AfxMsg.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/mfc/CGdiObject.h"
#include "ui/GdipButton.h"

inline constexpr int POLLING_ROW_COUNT = 4;

// The rows {x, y, width, height} in client pixels: 1,000, 2,000, 4,000 and 8,000 Hz.
inline constexpr RECT g_rcPollingRows[POLLING_ROW_COUNT] = {
    {20, 30, 260, 86}, {20, 86, 260, 142}, {20, 142, 260, 198}, {20, 198, 260, 254}};

class CPollingrateDlg : public CDialogEx {
 public:
  enum { IDD = 463 };

  explicit CPollingrateDlg(CWnd* pParent = nullptr);
  ~CPollingrateDlg() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  // The rows take clicks (the keyboard is there) or not; rows that take none look faded.
  void SetEnabled(BOOL bEnable);

  // The row under a client point, -1 none (a point outside the client area counts as (0, 0)).
  int RowAt(CPoint point) const;

  CGdipButton m_btnOK;       // 1, captioned "Cancel", hidden
  CGdipButton m_btnDefault;  // 1131
  Gdiplus::Bitmap* m_pBackground = nullptr;  // PNG 472
  HBITMAP m_hBackground = nullptr;
  CBrush m_brush;
  int m_bEnabled = 0;  // set with the main window's device-dependent controls (SetEnabled)
  int m_nHoverRow = -1;
  int m_abRowHover[POLLING_ROW_COUNT]{};
  int m_bTrackingMouse = 0;  // a leave notice is asked for

  // The picture of a row: the current rate's look for the keyboard's rate (hovered or not),
  // else the hover look under the pointer, else the plain one.
  UINT RowPicture(int nRow, BYTE byCurrent) const;
  // The row under the pointer now, -1 when the pointer is not over a row of the page.
  int PointerRow() const;

 protected:
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnBnClickedOk();
  afx_msg void OnBnClickedDefault();
  void OnOK() override;
  void OnCancel() override;

 private:
  // The page as it looks now, into dc over rc.
  void Render(CDC& dc, const CRect& rc);
  // The rows, the rate picture and the texts over the background.
  void DrawPage(CDC& mem);
  void SetHoverRow(int nRow);
  BOOL m_bFirstErase = TRUE;

  DECLARE_MESSAGE_MAP()
};
