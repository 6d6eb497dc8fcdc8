// CPollingrateDlg: the polling-rate page, a borderless child dialog of the main window
// (template 463, 1,140 x 350) with one row per rate; its clicks go to the main window's rate
// handlers. The main window's start-up creates it hidden.
#pragma once

#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/AfxMsg.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/mfc/CGdiObject.h"
#include "ui/CGdipButton.h"

inline constexpr int POLLING_ROW_COUNT = 4;

class CPollingrateDlg : public CDialogEx {
 public:
  enum { IDD = 463 };

  explicit CPollingrateDlg(CWnd* pParent = nullptr);
  ~CPollingrateDlg() override;

  void DoDataExchange(CDataExchange* pDX) override;

  CGdipButton m_btnOK;       // 1, captioned "Cancel", hidden
  CGdipButton m_btnDefault;  // 1131
  Gdiplus::Bitmap* m_pBackground = nullptr;  // PNG 472
  HBITMAP m_hBackground = nullptr;
  CBrush m_brush;
  int m_bEnabled = 0;  // set with the main window's device-dependent controls
  int m_nHoverRow = -1;
  int m_abRowHover[POLLING_ROW_COUNT]{};

  DECLARE_MESSAGE_MAP()
};
