// CKeyboardSelect: the key-combination picker of the key-assignment page, a borderless child
// dialog of the main window (template 533, 614 x 199) on which the user selects the keys that a
// key sends. The main window's start-up creates it hidden.
//
// A click toggles a key in the shared selection g_vecSelectedKeys (at most six keys), and every
// change is built into the main window's assignment record for the key selected on the
// assignment picture and committed to the keyboard at once. The knob has no key bit of its own
// (its source bit is Esc's), so no combination is ever built for it.
#pragma once

#include "protocol/RemapTable.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/AfxMsg.h"
#include "platform/mfc/CDialogEx.h"

// The most keys a combination holds.
inline constexpr int KEY_COMBINATION_MAX = 6;

// The device key (0..104) whose rectangle on the picker's picture holds (x, y), its rectangle
// into *pOut when given; -1 when none.
int HitTestSelectKey(int x, int y, RECT* pOut);

class CKeyboardSelect : public CDialogEx {
 public:
  enum { IDD = 533 };

  explicit CKeyboardSelect(CWnd* pParent = nullptr);
  ~CKeyboardSelect() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;

  // Builds the assignment record of the selected key from the combination and commits it.
  void AssignSelectedKeys();
  // Toggles device key nKey in the combination as a click on it does; FALSE when the seventh key
  // was refused (the limit message has been shown) or nKey is no key of the picture.
  BOOL ToggleKey(int nKey);

  // Two copies of picture 535: each a GDI+ bitmap and its HBITMAP.
  Gdiplus::Bitmap* m_pPicture = nullptr;
  HBITMAP m_hPicture = nullptr;
  Gdiplus::Bitmap* m_pCanvas = nullptr;
  HBITMAP m_hCanvas = nullptr;
  KeyAssignRecord m_Scratch{};
  int m_nHoverKey = -1;
  int m_bTrackingMouse = 0;

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnRepaint();  // WM_COMMAND 1

 private:
  int KeyAtClientPoint(CPoint point);
  void FreePictures();

  DECLARE_MESSAGE_MAP()
};
