// CScrollBar: the type the scroll notifications (OnHScroll, OnVScroll) name their control by.
#pragma once

#include "platform/mfc/CWnd.h"

class CScrollBar : public CWnd {
 public:
  CScrollBar() = default;
};
