// Menu templates. Every popup menu of the program is built in code just before it is shown
// (owner-drawn CMenuXP items), so no window loads a menu resource yet.
//
// Adding one: its items as a constexpr array of MenuItemTemplate (a popup lists its children
// in `children`), then a MenuTemplate row in kMenus, sorted by id, e.g.
//   constexpr std::array kTrayItems = std::to_array<MenuItemTemplate>({
//       {32771, u"&Show", MF_STRING, {}}, {0, u"", MF_SEPARATOR, {}}, {32772, u"&Exit...", MF_STRING, {}}});
#include <span>

#include "res/ResourceData.h"

namespace tv::res {

std::span<const platform::MenuTemplate> MenuTemplates() { return {}; }

}  // namespace tv::res
