// CFrontLed: the COLOR page's key picker, a borderless child dialog of the main window (template
// 849, 1,010 x 327) that shows the keyboard picture with each key's colour and lets the user
// select keys by clicking or dragging. The main window's start-up creates it hidden.
#pragma once

#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/AfxMsg.h"
#include "platform/mfc/CDialogEx.h"
#include "ui/GdipButton.h"

class CFrontLed : public CDialogEx {
 public:
  enum { IDD = 849 };

  explicit CFrontLed(CWnd* pParent = nullptr);
  ~CFrontLed() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Reload the keyboard picture (PNG 420); the argument is not used.
  void LoadKeyboardPicture(int nUnused);
  void LoadKeyboardBackground(int nUnused);

  // The picture drawn and the paint canvas: each a GDI+ bitmap and its HBITMAP.
  Gdiplus::Bitmap* m_pPicture = nullptr;
  HBITMAP m_hPicture = nullptr;
  Gdiplus::Bitmap* m_pCanvas = nullptr;
  HBITMAP m_hCanvas = nullptr;
  UINT m_nPictureId = 0;  // the PNG each holds (0 none)
  UINT m_nCanvasId = 0;
  int m_nLayoutCode = 0;   // picture code 0..7
  int m_nBrightness = 32;  // copy of the LED brightness 0..32; key colours are scaled by it / 32
  int m_bAllSelected = 0;
  CGdipButton m_btnHidden;  // control 3, never shown
  int m_bHideColors = 0;    // 1: the picture paints no key colours
  int& m_bNoColors = m_bHideColors;
  int m_bTrackingMouse = 0;
  int m_nHoverKey = -1;
  int m_bDragging = 0;
  int m_bDragMoved = 0;
  CPoint m_ptDragStart;
  CPoint m_ptDragEnd;

  // Draws the picture, the key colours (scaled by the brightness), the selection, the hovered
  // key and the drag rectangle into pDC.
  void DrawKeyboard(CDC* pDC, const CRect& rcClient);

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnRepaintCommand();    // command 1
  afx_msg void OnToggleAllCommand();  // command 3

  DECLARE_MESSAGE_MAP()

 private:
  void ReleasePictures();
  bool m_bFirstErase = true;
};

// Loads the COLOR page's key rectangles of picture code nCode: the key geometry of that
// picture (keys/KeyGeometry.h), so every layout's keys are where the picture shows them.
void SetFrontLedLayout(int nCode);
// The device key under the point of the COLOR page's picture (its rectangle as left, top,
// right, bottom into *pRect when given), else -1.
int HitTestLedKey(int x, int y, RECT* pRect);
