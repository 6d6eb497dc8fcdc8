#include "ui/SkinnedDialogPaint.h"

#include <cstring>

#include "platform/mfc/CDC.h"
#include "platform/mfc/CGdiObject.h"

void PaintSkinnedDialog(CWnd& wnd, Gdiplus::Bitmap* pBackground, COLORREF clrFill, const DialogTitle& title) {
  PaintSkinnedDialog(wnd, pBackground, clrFill, std::span<const DialogTitle>(&title, 1));
}

void PaintSkinnedDialog(CWnd& wnd, Gdiplus::Bitmap* pBackground, COLORREF clrFill, std::span<const DialogTitle> texts) {
  CPaintDC dc(&wnd);
  CRect rc;
  wnd.GetClientRect(&rc);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap bitmap;
  if (pBackground) {
    HBITMAP hBitmap = nullptr;
    pBackground->GetHBITMAP(Gdiplus::Color(static_cast<Gdiplus::ARGB>(0xFF000000)), &hBitmap);
    bitmap.Attach(hBitmap);
  } else {
    bitmap.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
  }
  CBitmap* pOldBitmap = mem.SelectObject(&bitmap);
  if (!pBackground) mem.FillSolidRect(0, 0, rc.Width(), rc.Height(), clrFill);
  mem.SetBkMode(TRANSPARENT);
  for (const DialogTitle& text : texts) {
    if (text.strText.IsEmpty()) continue;
    CFont font;
    font.CreateFontIndirect(&text.font);
    CFont* pOldFont = mem.SelectObject(&font);
    mem.SetTextColor(text.colour);
    CRect rcText = text.rect;
    mem.DrawText(text.strText, &rcText, text.nFormat);
    mem.SelectObject(pOldFont);
    font.DeleteObject();
  }
  dc.BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
  mem.SelectObject(pOldBitmap);
}

void MakeSkinnedDialog(CWnd& wnd, Gdiplus::Bitmap* pBackground) {
  wnd.ModifyStyle(WS_CAPTION, 0);
  wnd.ModifyStyleEx(0, WS_EX_LAYERED);
  wnd.SetLayeredWindowAttributes(RGB(0, 0, 0), 0, LWA_COLORKEY);
  if (pBackground) {
    wnd.SetWindowPos(nullptr, 0, 0, static_cast<int>(pBackground->GetWidth()), static_cast<int>(pBackground->GetHeight()),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}
