// The theme records of the themed-menu library whose process-wide hook the program installs
// (CNewMenuHook). Each record names a menu theme: its id, flags, the operations that would
// measure and draw a themed menu's items and title, border and shadow sizes and the system
// colours of the moment it was built. The program creates no themed menu, so nothing calls the
// operations; the records live as long as the hook.
#pragma once

#include "platform/win32/gdi/WinGdi.h"
#include "platform/win32/user/WinUser.h"

class CMenuTheme {
 public:
  using MeasureItemFn = void (*)(LPMEASUREITEMSTRUCT lpMIS, BOOL bMenuBar);
  using DrawItemFn = void (*)(LPDRAWITEMSTRUCT lpDIS, BOOL bMenuBar);
  using DrawTitleFn = void (*)(HDC hdc, LPCRECT lpRect, BOOL bVertical);

  CMenuTheme(DWORD dwThemeId, DWORD dwFlags, MeasureItemFn pfnMeasureItem, DrawItemFn pfnDrawItem,
             DrawTitleFn pfnDrawTitle);
  virtual ~CMenuTheme();
  CMenuTheme(const CMenuTheme&) = delete;
  CMenuTheme& operator=(const CMenuTheme&) = delete;

  DWORD m_dwThemeId;
  DWORD m_dwFlags;
  MeasureItemFn m_pfnMeasureItem;
  DrawItemFn m_pfnDrawItem;
  DrawTitleFn m_pfnDrawTitle;
  int m_BorderTopLeft = 2;
  int m_BorderBottomRight = 2;
  int m_ShadowWidth;   // 2 with the desktop's menu shadows on, else 5
  int m_ShadowHeight;  // 2 with the desktop's menu shadows on, else 6
  COLORREF m_clrFace;         // COLOR_3DFACE
  COLORREF m_clrShadow;       // COLOR_3DSHADOW
  COLORREF m_clrHilight;      // COLOR_3DHILIGHT
  COLORREF m_clrText;         // COLOR_BTNTEXT
  COLORREF m_clrWindowFrame;  // COLOR_WINDOWFRAME
};

class CMenuThemeXP : public CMenuTheme {
 public:
  using CMenuTheme::CMenuTheme;
};

class CMenuTheme2003 : public CMenuThemeXP {
 public:
  using CMenuThemeXP::CMenuThemeXP;
};
