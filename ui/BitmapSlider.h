// CBitmapSlider: a horizontal slider drawn entirely from PNG images: a channel whose part left
// of the thumb shows an active channel image, and a thumb centred on the position (the active
// thumb while it is dragged). It takes over a trackbar control ("msctls_trackbar32") of its
// owner's dialog, keeps its own range and position, follows mouse drags and the navigation
// keys, and posts its parent WM_BITMAPSLIDER_MOVING during a drag, WM_BITMAPSLIDER_MOVED after
// a navigation key and WM_HSCROLL with SB_ENDSCROLL when the left button is released on it.
// Messages it does not handle itself, keys among them, go on to the trackbar, which tells the
// parent of key moves with its own WM_HSCROLL codes (TB_ENDTRACK when the key is released).
#pragma once

#include <atomic>

#include "platform/mfc/CStatic.h"

#define WM_BITMAPSLIDER_MOVING (WM_USER + 9425)
#define WM_BITMAPSLIDER_MOVED (WM_USER + 9426)

class CBitmapSlider : public CStatic {
 public:
  CBitmapSlider() = default;
  ~CBitmapSlider() override = default;

  void SetRange(int nMin, int nMax);
  void SetPageSize(int nPage);
  // Moves the thumb within the range and repaints; tells the parent nothing. May be called from
  // a worker thread (the position is atomic; the repaint happens on the UI thread).
  void SetPos(int nPos);
  int GetPos() const { return m_nPos; }
  // The channel (480) and active channel (481) images; their size is measured once here.
  BOOL LoadChannelImages();
  // The thumb (482) and active thumb (483) images.
  BOOL LoadThumbImages();

  // The x of the thumb centre for position nPos; the start of the channel when the range is
  // empty (m_nMin equal to m_nMax).
  int PosToPixel(int nPos) const;
  // The position whose thumb centre is x, within the range.
  int PixelToPos(int x) const;

  int m_nMin = 0;
  int m_nMax = 100;
  std::atomic<int> m_nPos{0};
  int m_nPage = 20;
  UINT m_nChannelId = 0;
  UINT m_nChannelActiveId = 0;
  UINT m_nThumbId = 0;
  UINT m_nThumbActiveId = 0;
  int m_nChannelWidth = 0;
  int m_nChannelHeight = 0;
  int m_nThumbWidth = 0;
  int m_nThumbHeight = 0;
  BOOL m_bDragging = FALSE;
  int m_nGrabOffset = 0;

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();

 protected:
  int Limit(int nPos) const;
  // Moves the thumb centre to x (kept on the channel); posts WM_BITMAPSLIDER_MOVING when it
  // reached another pixel.
  void DragTo(int x);
  void PostToParent(UINT message, WPARAM wParam, LPARAM lParam) const;

  DECLARE_MESSAGE_MAP()
};
