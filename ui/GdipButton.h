// CGdipButton: the owner-drawn PNG button of every window.
//
// Its looks: normal, pressed (moved one pixel right and down), hover and disabled (the image
// through a colour matrix), and, for a two-state button, the alternate normal, pressed and hover
// looks. Each is composited over a copy of the parent's background under the button and drawn
// the first time it is shown, then kept; most buttons only ever show their normal look. Every
// paint copies one look and draws the texts over it. The owner sets the image ids before the
// first paint and hands over its background from its own background erase
// (CopyParentBackground); without that the button reads the parent's painted pixels under it.
// The first paint fixes the background, the images and the size of every look; the background
// is kept only until every look the button can show is drawn. The images are PNG resources
// (every owner names PNG in the type fields) from the shared resource picture cache.
#pragma once

#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/CButton.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/string/CString.h"

class CToolTipCtrl;

class CGdipButton : public CButton {
 public:
  CGdipButton();
  ~CGdipButton() override;

  // Rows are inputs (R, G, B, A, 1), columns outputs.
  static const Gdiplus::ColorMatrix kHoverMatrix;
  static const Gdiplus::ColorMatrix kDisabledMatrix;
  // How much of the fade colour covers a faded disabled button (of 255).
  static constexpr BYTE kDisabledFadeAlpha = 150;

  UINT m_nRepeatCount = 0;
  BOOL m_bNoHandCursor = FALSE;
  BOOL m_bAutoRepeat = FALSE;
  BOOL m_bLButtonDown = FALSE;
  BOOL m_bHasAltImage = FALSE;
  BOOL m_bRendered = FALSE;  // the first paint has fixed what the looks are drawn from
  BOOL m_bToggled = FALSE;
  BOOL m_bHover = FALSE;
  BOOL m_bTracking = FALSE;
  BOOL m_bCheckBox = FALSE;
  BOOL m_bChecked = FALSE;
  COLORREF m_crCaption = 0;
  COLORREF m_crTint = 0;
  // The owner's choice for a button whose disabled look is as dark as its normal one: while it is
  // disabled and not toggled, it is drawn faded toward m_crDisabledFade (the colour around it),
  // captions and all, so that a button which does nothing reads as such.
  BOOL m_bFadeWhenDisabled = FALSE;
  COLORREF m_crDisabledFade = 0;
  COLORREF m_crBottomLabel = 0;
  COLORREF m_crTopRightLabel = 0;
  COLORREF m_crTopLeftLabel = 0;
  UINT m_nAltImageId = 0;
  UINT m_nImageId = 0;
  UINT m_nIconId = 0;
  UINT m_nIcon2Id = 0;
  CString m_strToolTip;
  CToolTipCtrl* m_pToolTip = nullptr;
  CString m_strCaption;
  CString m_strLabel;
  CString m_strTopLeftLabel;
  CString m_strTopRightLabel;
  CString m_strBottomLabel;
  LOGFONTW m_lfLabel{};
  LOGFONTW m_lfTopLeftLabel{};
  LOGFONTW m_lfTopRightLabel{};
  LOGFONTW m_lfBottomLabel{};
  CRect m_rcLabel{0, 0, 0, 0};
  UINT m_nTextFormat = 0;
  UINT m_nPictureId = 0;
  int m_nPictureX = 0, m_nPictureY = 0, m_nPictureCx = 0, m_nPictureCy = 0;
  UINT m_nOverlayId = 0;
  int m_nOverlayX = 0, m_nOverlayY = 0;
  CDC m_dcBackground;
  CDC m_dcNormal, m_dcPressed, m_dcHover;
  CDC m_dcAltNormal, m_dcAltPressed, m_dcAltHover;
  CDC m_dcDisabled;
  CDC* m_pCurrentDC = nullptr;

  void PreSubclassWindow() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  void DrawButton(CDC* pDC);
  void PaintBackground(CDC* pDC);
  void CopyParentBackground(CDC* pParentDC);

  void SetToggle(BOOL bOn, COLORREF crCaption);
  void SetCaption(const CString& strCaption);
  void SetCaptionFormat(const CString& strCaption, UINT nFormat, COLORREF cr);
  void SetLabel(const CString& strLabel, CRect rc, const LOGFONTW& lf, UINT nFormat, COLORREF cr);
  void SetBottomLabel(const CString& strLabel, const LOGFONTW& lf, UINT nFormat, COLORREF cr);

 protected:
  afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnClicked();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMouseHover(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnDestroy();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);

 private:
  // The bitmaps selected into the surfaces above, in the same order.
  CBitmap m_bmBackground;
  CBitmap m_bmNormal, m_bmPressed, m_bmHover;
  CBitmap m_bmAltNormal, m_bmAltPressed, m_bmAltHover;
  CBitmap m_bmDisabled;

  enum class Place { Scaled, Pressed, Hover, Disabled };
  // A look: its surface and bitmap, whether it shows the alternate image, and how the image lies.
  struct LookRecipe {
    CDC CGdipButton::*dc;
    CBitmap CGdipButton::*bitmap;
    bool alt;
    Place place;
  };
  static const LookRecipe kLooks[7];

  // What the first paint fixed for the looks drawn later.
  CSize m_szLooks{0, 0};
  UINT m_nLooksImageId = 0;
  UINT m_nLooksAltImageId = 0;
  BOOL m_bLooksAlt = FALSE;

  void BeginLooks(CDC* pDC);
  void MakeLook(CDC* look, CDC* pDC);
  void ComposeLook(int index, CDC* pDC);
  bool EveryLookMade() const;
  void FadeDisabled(CDC* pDC);
  void ShowToolTip();
  void RelayToToolTip(MSG* pMsg);
  void DeleteToolTip();

  DECLARE_MESSAGE_MAP()
};
