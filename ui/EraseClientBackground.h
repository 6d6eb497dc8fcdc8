// The background erase of the dark lists: the client area filled with one colour, drawn in a
// memory bitmap and copied to the target in one block.
#pragma once

#include "platform/mfc/CDC.h"
#include "platform/mfc/CWnd.h"

// Fills wnd's client area in pDC with colour.
void EraseClientBackground(const CWnd& wnd, CDC* pDC, COLORREF colour);
