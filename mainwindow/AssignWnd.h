// CAssignWnd: the keyboard picture of the key-assignment page, a borderless child dialog of the
// main window (template 133, 1,010 x 327) on which the user picks the key to assign. The main
// window's start-up creates it hidden.
//
// The picture of each picture code and its key rectangles come from the key geometry
// (keys/KeyGeometry.h): every hit test answers with the device key the picture shows there,
// whatever the picture's own key order, so the key selected is always the key drawn.
#pragma once

#include "protocol/RemapTable.h"
#include "keys/KeyGeometry.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/AfxMsg.h"
#include "platform/mfc/CDialogEx.h"

class CMenuXP;

// The key rectangles of the current picture, by device key (0..105); an empty rectangle: the
// picture shows no such key. Filled by CAssignWnd::SetLayout.
extern KeyRect g_rcAssignWndRects[KEY_INDEX_COUNT];

// The knob menu's outer menu and its item popup while the menu is open.
extern CMenuXP* g_pKnobMenuBar;
extern CMenuXP* g_pKnobMenu;

// The picture's own timer: it ends the click suppression after the knob menu.
inline constexpr UINT_PTR IDT_ASSIGN_CLICK_SUPPRESS = 103;
inline constexpr UINT ASSIGN_CLICK_SUPPRESS_MS = 1000;

class CAssignWnd : public CDialogEx {
 public:
  enum { IDD = 133 };

  explicit CAssignWnd(CWnd* pParent = nullptr);
  ~CAssignWnd() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;

  // Loads the key rectangles of picture code nCode (and its picture, when it differs from the
  // one loaded).
  void SetLayout(int nCode);
  // Reload the picture of the current picture code for selection mode 1 and 0; the argument is
  // not used.
  void LoadImageMode1(int nUnused);
  void LoadImageMode0(int nUnused);
  // The device key whose rectangle holds (x, y), its rectangle into *pOut; -1 when none.
  int HitTestKey(int x, int y, RECT* pOut);
  // The knob's popup of the five knob functions (into g_pKnobMenuBar / g_pKnobMenu); returns the
  // outer menu.
  CMenuXP* BuildKnobMenu();
  // The legend of device key nKey on the current picture.
  CString KeyLegend(int nKey) const;

  // The canvases of selection mode 1 and 0: each a GDI+ bitmap and its HBITMAP.
  Gdiplus::Bitmap* m_pPictureMode1 = nullptr;
  HBITMAP m_hPictureMode1 = nullptr;
  Gdiplus::Bitmap* m_pPictureMode0 = nullptr;
  HBITMAP m_hPictureMode0 = nullptr;
  int m_nLayoutCode = 0;     // picture code 0..7
  int m_nFnHighlight = -1;   // key highlighted as FN, -1 none
  int m_nSelectMode = 0;     // 0 assignment, 1 colour selection
  int m_nHoverKey = -1;      // device key under the mouse, -1 none
  int m_nClickKey = -1;      // device key selected for assignment, -1 none
  int m_bDragging = 0;
  CPoint m_ptDragStart;
  CPoint m_ptDragEnd;
  int m_bClickSuppress = 0;  // the next left-button release is ignored (after the knob menu)
  int m_bTrackingMouse = 0;  // mouse-leave notification asked for
  UINT m_nLoadedImageId = 0; // the PNG both canvases hold
  UINT m_nImageIdMode1 = 0;  // the PNG each canvas holds (0 none)
  UINT m_nImageIdMode0 = 0;

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnDestroy();
  afx_msg void OnRepaint();                  // WM_COMMAND 1
  afx_msg void OnKnobMenuCommand(UINT nID);  // 32876..32880, handed to the main window

 private:
  // The key under a point of the client area; a point outside it counts as (0, 0).
  int KeyAtClientPoint(CPoint point);
  void LoadPicture(Gdiplus::Bitmap*& pBitmap, HBITMAP& hBitmap, UINT& nLoadedId);
  void FreePictures();
  void PostToParent(UINT nCommand);
  void PostToMainWindow(UINT nCommand);
  void RepaintParent();
  void ShowFnRefusal();
  void PaintKeys(Gdiplus::Graphics& g);
  // Steps of OnLButtonUp: colour selection toggles the key under point; no key is selected any
  // more; FN is refused; the knob is clicked.
  void ToggleSelectedKey(CPoint point);
  void DeselectKey();
  void RefuseFnKey();
  void ClickKnob();

  BOOL m_bBackgroundPainted = FALSE;

  DECLARE_MESSAGE_MAP()
};
