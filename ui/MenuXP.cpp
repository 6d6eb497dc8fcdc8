#include "ui/MenuXP.h"

#include <algorithm>

#include "platform/win32/user/DisplayMonitors.h"
#include "platform/mfc/CWinApp.h"
#include "ui/ProgramFont.h"

namespace {

COLORREF Blend(COLORREF a, COLORREF b, int num, int den) {
  auto mix = [&](int ca, int cb) { return static_cast<BYTE>(ca + (cb - ca) * num / std::max(den, 1)); };
  return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

}  // namespace

CMenuXP::CMenuXP() : m_clrGrayedText(::GetSysColor(COLOR_GRAYTEXT)) {
  // The menu font of the desktop, in the program's face.
  LOGFONTW lf{};
  lf.lfHeight = -12;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = ANTIALIASED_QUALITY;
  SetProgramFace(lf);
  m_fontMenu.CreateFontIndirect(&lf);
}

CMenuXP::~CMenuXP() {
  m_fontMenu.DeleteObject();
  DestroyItems();
}

void CMenuXP::DestroyItems() {
  if (!m_hMenu) return;
  const int n = ::GetMenuItemCount(m_hMenu);
  for (int i = 0; i < n; ++i) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_SUBMENU;
    if (!::GetMenuItemInfoW(m_hMenu, static_cast<UINT>(i), TRUE, &info)) continue;
    if (info.fType & MFT_OWNERDRAW) delete CMenuXPItem::FromItemData(info.dwItemData);
    if (info.hSubMenu) delete dynamic_cast<CMenuXP*>(CMenu::FromHandlePermanent(info.hSubMenu));
  }
}

BOOL CMenuXP::AppendItem(UINT nFlags, CMenuXPItem* pItem, HMENU hSubMenu) {
  if (!pItem) return FALSE;
  UINT flags = nFlags | MF_OWNERDRAW;
  if (m_bColumnBreak) flags |= MF_MENUBREAK;
  if (m_bColumnBarBreak) flags |= MF_MENUBARBREAK;
  m_bColumnBreak = FALSE;
  m_bColumnBarBreak = FALSE;
  const UINT_PTR id = hSubMenu ? reinterpret_cast<UINT_PTR>(hSubMenu) : pItem->m_nID;
  if (hSubMenu) flags |= MF_POPUP;
  if (!::AppendMenuW(m_hMenu, flags, id, reinterpret_cast<LPCWSTR>(pItem))) {
    delete pItem;
    return FALSE;
  }
  return TRUE;
}

CSize CMenuXP::TextItemSize(CSize textSize, float sx, float sy, int nSize) {
  const int height = std::max(static_cast<int>(static_cast<float>(textSize.cy + 8) * sy), nSize + 6);
  const int width = static_cast<int>(static_cast<float>(2 * nSize + 18 + textSize.cx) * sx) + 6;
  return CSize(width, height);
}

void CMenuXP::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
  if (!lpMIS || lpMIS->CtlType != ODT_MENU || !lpMIS->itemData) return;
  const CMenuXPItem* item = CMenuXPItem::FromItemData(lpMIS->itemData);
  if (!item) return;
  int width = 0;
  int height = 0;
  if (item->m_bSideTitle) {
    width = item->m_nSize;
  } else if (item->m_bSeparator) {
    height = ::GetSystemMetrics(SM_CYMENUCHECK) / 2;
  } else {
    LOGFONTW lf{};
    lf.lfHeight = 20;
    lf.lfCharSet = DEFAULT_CHARSET;
    SetProgramFace(lf);
    CFont font;
    font.CreateFontIndirect(&lf);
    CWnd* main = AfxGetMainWnd();
    const HWND hwnd = main && main->m_hWnd ? main->m_hWnd : ::GetDesktopWindow();
    const HDC hdc = ::GetDC(hwnd);
    const HGDIOBJ oldFont = ::SelectObject(hdc, font.m_hObject);
    const float sx = static_cast<float>(::GetDeviceCaps(hdc, LOGPIXELSX)) / 96.0f;
    const float sy = static_cast<float>(::GetDeviceCaps(hdc, LOGPIXELSY)) / 96.0f;
    RECT rc{0, 0, 0, 0};
    ::DrawTextW(hdc, item->m_strText.GetString(), -1, &rc, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    ::SelectObject(hdc, oldFont);
    ::ReleaseDC(hwnd, hdc);
    const CSize size = TextItemSize(CSize(rc.right - rc.left, rc.bottom - rc.top), sx, sy, item->m_nSize);
    height = size.cy;
    width = item->m_bButtonOnly ? height : size.cx;
  }
  // The menu adds the width of a check mark to every owner-drawn entry.
  width += 1 - ::GetSystemMetrics(SM_CXMENUCHECK);
  lpMIS->itemWidth = static_cast<UINT>(width);
  lpMIS->itemHeight = static_cast<UINT>(height);
}

void CMenuXP::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  if (!lpDIS || lpDIS->CtlType != ODT_MENU || !lpDIS->itemData) return;
  // Only our own items are drawn as ours, as for measuring: other owner-drawn entries of the
  // menu belong to whoever appended them.
  const CMenuXPItem* item = CMenuXPItem::FromItemData(lpDIS->itemData);
  if (!item) return;
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  if (!pDC) return;
  const CRect rc(lpDIS->rcItem);
  const BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) ? TRUE : FALSE;
  const BOOL bGrayed = (lpDIS->itemState & ODS_GRAYED) ? TRUE : FALSE;
  const BOOL bChecked = (lpDIS->itemState & ODS_CHECKED) ? TRUE : FALSE;
  const int h = rc.Height();
  const CRect box(rc.left, rc.top, rc.left + h, rc.top + h);
  pDC->SetBkMode(TRANSPARENT);

  if (item->m_bSeparator) {
    DrawItemBack(pDC, rc, FALSE);
    CRect line(rc.left + 2, rc.top + h / 2 - 1, rc.right - 2, rc.top + h / 2 + 1);
    pDC->DrawEdge(&line, EDGE_ETCHED, BF_TOP);
    return;
  }
  if (item->m_bSideTitle) {
    DrawSideTitle(pDC, rc, item->m_strText);
    return;
  }
  if (item->m_bButtonOnly) {
    DrawIconBox(pDC, rc, bSelected, bGrayed, bChecked);
    if (item->m_hIcon) DrawItemIcon(pDC, rc, item->m_hIcon, bSelected, bGrayed);
    return;
  }

  if (m_nStyle == 2) {
    DrawStyleBox(pDC, rc, bSelected && !bGrayed);
  } else {
    pDC->FillSolidRect(&rc, bGrayed ? m_clrBackground : (bSelected ? m_clrSelected : m_clrBackground));
  }
  pDC->SetTextColor(bGrayed ? m_clrGrayedText : (bSelected ? m_clrSelectedText : m_clrText));
  if (bChecked) {
    DrawIconBox(pDC, box, bSelected, bGrayed, bChecked);
    CRect mark(box);
    mark.DeflateRect(2, 2);
    DrawCheckMark(pDC, mark, bSelected);
  } else if (item->m_hIcon) {
    DrawItemIcon(pDC, box, item->m_hIcon, bSelected, bGrayed);
  }
  CRect text(box.right + 3, rc.top, rc.right - item->m_nSize, rc.bottom);
  pDC->DrawText(item->m_strText, &text, DT_SINGLELINE | DT_VCENTER);
}

void CMenuXP::DrawItemBack(CDC* pDC, CRect rc, BOOL bSelected) {
  FillRectColor(pDC, &rc, bSelected ? m_clrSelected : m_clrBackground);
}

void CMenuXP::DrawIconBox(CDC* pDC, CRect rc, BOOL bSelected, BOOL bGrayed, BOOL bChecked) {
  FillRectColor(pDC, &rc, (bChecked && !bSelected) ? m_clrBackground + 0x020202 : m_clrBackground);
  if (bGrayed) return;
  if (bSelected || bChecked) pDC->DrawEdge(&rc, bChecked ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
}

void CMenuXP::DrawItemIcon(CDC* pDC, CRect rc, HICON hIcon, BOOL, BOOL) {
  if (!hIcon) return;
  const int size = std::min({rc.Width(), rc.Height(), 16});
  ::DrawIconEx(pDC->m_hDC, rc.left + (rc.Width() - size) / 2, rc.top + (rc.Height() - size) / 2, hIcon, size, size, 0,
               nullptr, DI_NORMAL);
}

void CMenuXP::DrawSideTitle(CDC* pDC, CRect rc, const CString& strText) {
  // A gradient from the top down, in bands.
  const int bands = std::max(1, rc.Height() / 4);
  for (int i = 0; i < bands; ++i) {
    CRect band(rc.left, rc.top + rc.Height() * i / bands, rc.right, rc.top + rc.Height() * (i + 1) / bands);
    FillRectColor(pDC, &band, Blend(m_clrGradientStart, m_clrGradientEnd, i, bands - 1));
  }
  // Bold text written upwards from the bottom.
  LOGFONTW lf{};
  ::GetObjectW(m_fontMenu.m_hObject, sizeof(lf), &lf);
  lf.lfWeight = FW_BOLD;
  lf.lfEscapement = lf.lfOrientation = 900;
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = pDC->SelectObject(&font);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(m_clrText);
  pDC->TextOut(rc.left + 2, rc.bottom - 4, strText);
  pDC->SelectObject(old);
}

void CMenuXP::DrawItemText(CDC* pDC, CRect rc, const CString& strText, BOOL bSelected, BOOL bGrayed) {
  CFont* old = pDC->SelectObject(&m_fontMenu);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(bGrayed ? m_clrGrayedText : (bSelected ? m_clrSelectedText : m_clrText));
  DrawTabbedText(pDC, rc, strText);
  pDC->SelectObject(old);
}

void CMenuXP::DrawCheckMark(CDC* pDC, CRect rc, BOOL) { pDC->DrawFrameControl(&rc, DFC_MENU, DFCS_MENUCHECK); }

void CMenuXP::DrawTabbedText(CDC* pDC, CRect rc, const CString& strText) {
  // The part after a tab (a shortcut) is drawn on its own, against the right edge.
  const int tab = strText.Find(u'\t');
  if (tab < 0) {
    pDC->DrawText(strText, &rc, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    return;
  }
  CRect left(rc);
  pDC->DrawText(strText.Left(tab), &left, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  CRect right(rc);
  pDC->DrawText(strText.Mid(tab + 1), &right, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
}

void CMenuXP::DrawStyleBox(CDC* pDC, CRect rc, BOOL bSelected) {
  // The framed style: a filled icon column, and a frame around the selected entry.
  FillRectColor(pDC, &rc, m_clrBackground);
  CRect column(rc.left, rc.top, rc.left + rc.Height(), rc.bottom);
  FillRectColor(pDC, &column, m_clrFramedBackground + 0x080808);
  if (!bSelected) return;
  CRect frame(rc);
  frame.DeflateRect(1, 1);
  FillRectColor(pDC, &frame, m_clrSelected);
  CBrush border(m_clrGrayedText);
  pDC->FrameRect(&frame, &border);
}

void CMenuXP::FillRectColor(CDC* pDC, LPCRECT lpRect, COLORREF clr) {
  if (!pDC || !lpRect) return;
  CBrush brush(clr);
  CBrush* old = pDC->SelectObject(&brush);
  pDC->PatBlt(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, PATCOPY);
  pDC->SelectObject(old);
}
