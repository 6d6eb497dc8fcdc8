// CAssignWnd: the keyboard picture of the key-assignment page, a borderless child dialog of the
// main window (template 133, 1,010 x 327) on which the user picks the key to assign. The main
// window's start-up creates it hidden.
#pragma once

#include "assign/RemapTable.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/AfxMsg.h"
#include "platform/mfc/CDialogEx.h"

class CAssignWnd : public CDialogEx {
 public:
  enum { IDD = 133 };

  explicit CAssignWnd(CWnd* pParent = nullptr);
  ~CAssignWnd() override;

  // Loads the key rectangles of picture code nCode.
  void SetLayout(int nCode);
  // Reload the picture (PNG 420) of selection mode 1 and 0; the argument is not used.
  void LoadImageMode1(int nUnused);
  void LoadImageMode0(int nUnused);

  // The canvases of selection mode 1 and 0: each a GDI+ bitmap and its HBITMAP.
  Gdiplus::Bitmap* m_pPictureMode1 = nullptr;
  HBITMAP m_hPictureMode1 = nullptr;
  Gdiplus::Bitmap* m_pPictureMode0 = nullptr;
  HBITMAP m_hPictureMode0 = nullptr;
  int m_nLayoutCode = 0;     // picture code 0..7
  int m_nFnHighlight = -1;   // key highlighted as FN, -1 none
  int m_nSelectMode = 0;     // 0 assignment, 1 colour selection
  int m_nHoverKey = -1;
  int m_nClickKey = -1;      // key selected for assignment, -1 none
  KeyAssignRecord m_Mask{};
  int m_bDragging = 0;
  CPoint m_ptDragStart;
  CPoint m_ptDragEnd;
  int m_bClickSuppress = 0;  // the next left-button release is ignored (after the knob menu)

  DECLARE_MESSAGE_MAP()
};
