// The program's compiled-in resources, looked up by id: PNG images, icons, dialog templates,
// menus, the string table and binary resources (type "LDROM"). The data lives in res/; these
// lookups are the only way the rest of the program reads it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/win32/kernel/WinTypes.h"

namespace tv::platform {

// One control of a dialog template. Positions and sizes are pixels in the dialog's client area.
struct DialogItem {
  std::u16string_view className;  // "Button", "Static", "Edit", "ListBox", "SysListView32",
                                  // "msctls_trackbar32", "msctls_progress32", "ComboBoxEx32"…
  UINT id;
  int x, y, cx, cy;
  DWORD style;                    // WS_* | control styles (BS_OWNERDRAW, SS_NOTIFY, ES_…)
  DWORD exStyle;
  std::u16string_view text;
};

// A dialog template: client size in pixels, window styles, caption and controls in tab order.
struct DialogTemplate {
  UINT id;
  int cx, cy;
  DWORD style;
  DWORD exStyle;
  std::u16string_view caption;
  std::span<const DialogItem> items;
};

// A popup menu template: items in order; a popup item holds its sub-items.
struct MenuItemTemplate {
  UINT id;                       // 0 for a separator or a popup
  std::u16string_view text;      // empty for a separator
  UINT flags;                    // MF_* as AppendMenuW takes them (MF_POPUP for a sub-menu)
  std::span<const MenuItemTemplate> children;
};
struct MenuTemplate {
  UINT id;
  std::span<const MenuItemTemplate> items;
};

// nullptr / an empty span when the id is unknown.
const DialogTemplate* FindDialogTemplate(UINT id);
const MenuTemplate* FindMenuTemplate(UINT id);
std::span<const std::uint8_t> FindPngResource(UINT id);
std::span<const std::uint8_t> FindIconResource(UINT id);  // PNG bytes of the icon's largest size
// Every size the icon is drawn at (16 to 256 pixels), as PNG bytes, smallest first.
std::vector<std::span<const std::uint8_t>> FindIconImages(UINT id);
// The type is compared without regard to ASCII case, as Windows does ("LDROM").
std::span<const std::uint8_t> FindBinaryResource(std::u16string_view type, UINT id);
// The English string table; false when the id has no text.
bool FindString(UINT id, std::u16string_view& text);

}  // namespace tv::platform
