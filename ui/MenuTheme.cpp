#include "ui/MenuTheme.h"

#include "platform/win32/user/DisplayMonitors.h"

namespace {

bool MenuShadowsOn() {
  BOOL on = FALSE;
  return SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &on, 0) && on;
}

}  // namespace

CMenuTheme::CMenuTheme(DWORD dwThemeId, DWORD dwFlags, MeasureItemFn pfnMeasureItem, DrawItemFn pfnDrawItem,
                       DrawTitleFn pfnDrawTitle)
    : m_dwThemeId(dwThemeId),
      m_dwFlags(dwFlags),
      m_pfnMeasureItem(pfnMeasureItem),
      m_pfnDrawItem(pfnDrawItem),
      m_pfnDrawTitle(pfnDrawTitle),
      m_clrFace(GetSysColor(COLOR_3DFACE)),
      m_clrShadow(GetSysColor(COLOR_3DSHADOW)),
      m_clrHilight(GetSysColor(COLOR_3DHILIGHT)),
      m_clrText(GetSysColor(COLOR_BTNTEXT)),
      m_clrWindowFrame(GetSysColor(COLOR_WINDOWFRAME)) {
  const bool shadows = MenuShadowsOn();
  m_ShadowWidth = shadows ? 2 : 5;
  m_ShadowHeight = shadows ? 2 : 6;
}

CMenuTheme::~CMenuTheme() = default;
