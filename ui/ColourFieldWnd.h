// CSpectrumWnd: a colour-spectrum image on which a press picks the colour under the pointer.
// The owner loads the images, creates the window as a child and sets m_nNotifyMessage; a pick
// stores the colour in m_crSelected and sends m_nNotifyMessage (wParam 1) to the parent.
#pragma once

#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CWnd.h"

class CSpectrumWnd : public CWnd {
 public:
  static constexpr UINT kSpectrumPngId = 475;

  CSpectrumWnd() = default;
  ~CSpectrumWnd() override;

  // Sets the image id and loads the spectrum image once (before the window is created).
  void LoadImages();

  HBITMAP m_hSpectrumBitmap = nullptr;
  Gdiplus::Bitmap* m_pSpectrumImage = nullptr;
  UINT m_nImageId = 0;
  UINT m_nNotifyMessage = 0;
  CDC m_dcBack;
  CBitmap m_bmBack;
  CBitmap* m_pOldBack = nullptr;
  COLORREF m_crSelected = 0;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);

 protected:
  DECLARE_MESSAGE_MAP()
};
