// CScrollBar: the type the scroll notifications (OnHScroll, OnVScroll) name their control by.
// The control that sends them (a trackbar, say) is seldom a CScrollBar: the pointer a handler
// gets is the control's CWnd, which it compares or turns back with reinterpret_cast<CWnd*>.
#pragma once

#include "platform/mfc/CWnd.h"

class CScrollBar : public CWnd {
 public:
  CScrollBar() = default;
};
