// CXColorHexagonCtrl: a hexagon of 144 colour cells (127 in a honeycomb, 15 shaded cells, a
// large white and a large black cell) with mouse and keyboard selection, a selection outline
// and the registered notifications WM_XCOLORPICKER_SELCHANGE / WM_XCOLORPICKER_SELENDOK
// (wParam the cell's COLORREF, lParam the control's id). It owns a window of its own class.
#pragma once

#include "platform/string/CString.h"
#include "platform/win32/gdi/WinGdi.h"
#include "platform/win32/user/WinUser.h"

// One device context and how to let it go.
struct CXDC {
  HWND hWnd = nullptr;
  HDC hDC = nullptr;
  BOOL bRelease = FALSE;  // ReleaseDC on destruction
  BOOL bDelete = FALSE;   // DeleteDC on destruction
  ~CXDC();
};

// A "tooltips_class32" window and the window it belongs to; the window is destroyed with the
// object when it still exists.
struct CXToolTipCtrl {
  HWND hWnd = nullptr;
  HWND hParent = nullptr;
  ~CXToolTipCtrl();
};

struct XColorCell {
  int index;
  int x;
  int y;
  COLORREF colour;
  bool large;
};

class CXColorHexagonCtrl {
 public:
  static constexpr int kCellCount = 144;

  CXColorHexagonCtrl();
  virtual ~CXColorHexagonCtrl();
  CXColorHexagonCtrl(const CXColorHexagonCtrl&) = delete;
  CXColorHexagonCtrl& operator=(const CXColorHexagonCtrl&) = delete;

  // Fails without a parent. A tooltip format other than 0 adds a tooltip that shows the colour
  // of the cell under the pointer (see ColourText).
  virtual BOOL Create(HINSTANCE hInstance, DWORD dwStyle, const RECT* rect, HWND hParent, UINT nId,
                      COLORREF crInitial, int nToolTipFormat = 0);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Answers the tooltip's TTN_GETDISPINFOW / TTN_GETDISPINFOA with the colour under the cursor.
  virtual BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);

  // The tooltip text of a colour: 1 "RGB(r,g,b)", 2 "#RRGGBB", 3 "BBGGRR" (hex), 4
  // "HSL(h,s,l)" on a scale of 0 to 240; empty for any other format.
  static CString ColourText(COLORREF colour, int nFormat);
  // Removes the tooltip (the control then has none).
  void DeleteToolTip();

  // Outlines the cell (null: no outline); with bNotify, tells the parent once.
  void SetSelectedCell(XColorCell* cell, BOOL bNotify);
  // The cell under a point of the picture, or null (also before the picture is built).
  XColorCell* CellFromPoint(int x, int y) const;
  // Builds the picture and the mask over the given DC (done at the first paint).
  void BuildPicture(HDC hdcTarget);
  bool IsPictureBuilt() const { return m_hOldPicture != nullptr; }

  HWND m_hWnd = nullptr;
  XColorCell* m_apCells[kCellCount] = {};
  HWND m_hParent = nullptr;
  COLORREF m_crInitial = CLR_INVALID;
  COLORREF m_crBackground = CLR_INVALID;
  CXDC m_dcPicture;
  CXDC m_dcMask;
  HBITMAP m_hPicture = nullptr;
  HBITMAP m_hMask = nullptr;
  HGDIOBJ m_hOldPicture = nullptr;
  HGDIOBJ m_hOldMask = nullptr;
  RECT m_rect{};
  XColorCell* m_pSmallWhite = nullptr;
  XColorCell* m_pBigWhite = nullptr;
  XColorCell* m_pBigBlack = nullptr;
  XColorCell* m_pSelected = nullptr;
  CXToolTipCtrl* m_pToolTip = nullptr;
  int m_nToolTipFormat = 0;
  UINT m_nPngId = 0;

 private:
  static LRESULT StaticWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  void MakeCells();
  void CopyPicture(HDC hdc) const;
  void DrawOutline(HDC hdc, const XColorCell& cell, COLORREF frame) const;
  void DrawSelection(HDC hdc) const;
  void Notify(UINT message, COLORREF colour);
  void CreateToolTip(HINSTANCE hInstance);
  XColorCell* CellForKey(UINT vk) const;
  SIZE ClientSize() const;
};
