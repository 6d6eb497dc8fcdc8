// The program's popup menu: a CMenu whose owner-drawn entries are CMenuXPItem objects, drawn in
// the dark colours. The owner attaches it to a new popup menu, appends its items (AppendItem, or
// AppendMenuW with MF_OWNERDRAW and the item as item data), tracks it and deletes it; the
// owner window's WM_MEASUREITEM and WM_DRAWITEM for the menu reach MeasureItem and DrawItem.
// Deleting a CMenuXP deletes its items and its CMenuXP sub-menus, so an owner deletes a
// sub-menu's object before the object of the menu that holds it.
#pragma once

#include "platform/mfc/CDC.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CMenu.h"
#include "platform/mfc/CRect.h"
#include "ui/MenuXPItem.h"
#include "ui/ProgramColours.h"

class CMenuXP : public CMenu {
 public:
  CMenuXP();
  ~CMenuXP() override;

  // Deletes the tagged item objects of every entry and the CMenuXP objects of the sub-menus.
  void DestroyItems();

  // Appends pItem as an owner-drawn entry (its m_nID as the command, or hSubMenu with
  // MF_POPUP), adding the one-shot column breaks, which are cleared. The menu owns the item from
  // then on; when the append fails the item is deleted and the result is FALSE.
  BOOL AppendItem(UINT nFlags, CMenuXPItem* pItem, HMENU hSubMenu = nullptr);

  void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

  virtual void DrawItemBack(CDC* pDC, CRect rc, BOOL bSelected);
  virtual void DrawIconBox(CDC* pDC, CRect rc, BOOL bSelected, BOOL bGrayed, BOOL bChecked);
  virtual void DrawItemIcon(CDC* pDC, CRect rc, HICON hIcon, BOOL bSelected, BOOL bGrayed);
  virtual void DrawSideTitle(CDC* pDC, CRect rc, const CString& strText);
  virtual void DrawItemText(CDC* pDC, CRect rc, const CString& strText, BOOL bSelected, BOOL bGrayed);
  virtual void DrawCheckMark(CDC* pDC, CRect rc, BOOL bSelected);
  virtual void DrawTabbedText(CDC* pDC, CRect rc, const CString& strText);
  virtual void DrawStyleBox(CDC* pDC, CRect rc, BOOL bSelected);

  static void FillRectColor(CDC* pDC, LPCRECT lpRect, COLORREF clr);

  // The size of a text entry whose text measures textSize in the 20-pixel menu font, at the
  // scales sx and sy (dots per inch / 96) with an icon box of nSize: before the menu's own
  // check-mark room is taken off.
  static CSize TextItemSize(CSize textSize, float sx, float sy, int nSize);

  COLORREF m_clrBackground = kProgramBackground;
  COLORREF m_clrSelected = RGB(0x10, 0x10, 0x10);
  COLORREF m_clrText = RGB(0xFF, 0xFF, 0xFF);
  COLORREF m_clrSelectedText = RGB(0xE4, 0xE4, 0xE4);
  COLORREF m_clrGrayedText;
  COLORREF m_clrGradientStart = RGB(0x00, 0x00, 0xC0);
  COLORREF m_clrGradientEnd = 0;
  COLORREF m_clrFramedBackground = kProgramBackground;
  BOOL m_bColumnBreak = FALSE;     // one-shot: the next append starts a new column
  BOOL m_bColumnBarBreak = FALSE;  // one-shot: the same, with a bar
  int m_nStyle = 0;                // 2: framed selection and a filled icon column

 protected:
  CFont m_fontMenu;  // the menu font, for the item kinds other than text
};
