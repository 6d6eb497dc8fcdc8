// The paint of the small skinned dialogs (name dialogs, update and download progress): the
// background picture, or a plain fill when there is none, and one line of title on it, drawn
// in a memory bitmap and copied to the window in one block.
#pragma once

#include <span>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/string/CString.h"
#include "platform/mfc/CWnd.h"
#include "ui/ProgramFont.h"

struct DialogTitle {
  CString strText;
  LOGFONTW font{};
  COLORREF colour = 0;
  RECT rect{};  // client pixels
  UINT nFormat = 0;  // DrawText format
};

// Borderless, pure black pixels as holes, and sized to its picture when it has one.
void MakeSkinnedDialog(CWnd& wnd, Gdiplus::Bitmap* pBackground);

// Paints wnd's client area (call from OnPaint, in place of the CPaintDC).
void PaintSkinnedDialog(CWnd& wnd, Gdiplus::Bitmap* pBackground, COLORREF clrFill, const DialogTitle& title);
// The same with more lines of text than the title (a line under a field); empty ones are left out.
void PaintSkinnedDialog(CWnd& wnd, Gdiplus::Bitmap* pBackground, COLORREF clrFill, std::span<const DialogTitle> texts);
