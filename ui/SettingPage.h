// CSettingPage: what the settings window and its six pages share: a borderless child dialog
// painted over its background picture (PNG 472 for the window, 473 for the pages, which sit at
// (280, 0) in the window, 500 x 270); a page draws its own pictures and texts over it in
// DrawPage.
//
// Painting goes through one memory surface: a copy of the background, the page's drawing, then
// one copy to the screen. The background itself is never drawn on, so texts that change (the
// version lines) never leave their old text behind.
#pragma once

#include <functional>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/AfxMsg.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/string/CString.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/GdipButton.h"
#include "ui/ProgramFont.h"

// The settings window and its pages share these.
inline constexpr COLORREF kSettingsWhite = RGB(0xFF, 0xFF, 0xFF);
inline constexpr UINT kCenteredLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE;  // 0x25

// Gives a button its normal and selected PNG images and its place.
void PlaceImageButton(CGdipButton& button, UINT nNormalPng, UINT nSelectedPng, int x, int y, int cx, int cy);
// A button's label over its whole face, in a bold font of nHeight pixels.
void LabelButton(CGdipButton& button, const CString& strLabel, LONG lHeight, COLORREF cr);

// Paints a page in one copy: a memory surface of rc's size gets the background picture
// hBackground (the program's background colour without one), draw paints over it, and the
// surface goes to rc of dc.
void PaintOverBackground(CDC& dc, const CRect& rc, HBITMAP hBackground, const std::function<void(CDC& mem)>& draw);
// A page's first erase: render paints the whole client area of wnd on a surface compatible with
// dc, which handOver gives to the buttons that take their transparent parts from it.
void HandPageToButtons(CWnd& wnd, CDC& dc, const std::function<void(CDC& mem, const CRect& rc)>& render,
                       const std::function<void(CDC& mem)>& handOver);

class CSettingPage : public CDialogEx {
 public:
  static constexpr UINT kPageBackgroundPng = 473;

  CSettingPage(UINT nIDTemplate, CWnd* pParent, UINT nBackgroundPng = kPageBackgroundPng);
  ~CSettingPage() override;

  BOOL OnInitDialog() override;
  // Enter and Esc do nothing here: the program's close runs from its close buttons only.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // IDOK goes on to the parent as a posted WM_COMMAND IDOK where the window asks for it (the
  // settings window and the program-settings page); elsewhere it, and IDCANCEL, change nothing
  // (a page that closed itself would leave its place in the settings window empty).
  void OnOK() override;
  void OnCancel() override;

  // The page's pictures and texts over the background, on the memory surface.
  virtual void DrawPage(CDC& dc, Gdiplus::Graphics& g);

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);

 protected:
  UINT m_nBackgroundPng;
  CGdiPlusBitmapResource m_background;
  HBITMAP m_hBackground = nullptr;
  bool m_bForwardOkToParent = false;
  // While set, the next background erase hands the background to the page's buttons.
  int m_bFirstErase = 0;
  // The buttons that take their transparent parts from the page's background.
  virtual void HandBackgroundToButtons(CDC& dc);

  // Draws the background and the page into rc of dc.
  void Render(CDC& dc, const CRect& rc);

  DECLARE_MESSAGE_MAP()
};
