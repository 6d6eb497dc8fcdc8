// Invariants of the resource tables that the lookups rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "res/ResourceData.h"

namespace tv::res {
namespace {

template <typename Entry>
void ExpectStrictlySorted(std::span<const Entry> table, const char* name) {
  for (std::size_t i = 1; i < table.size(); ++i)
    EXPECT_LT(table[i - 1].id, table[i].id) << name << " at " << table[i].id;
}

TEST(ResourceTables, SortedByIdWithoutDuplicates) {
  ExpectStrictlySorted(StringTable(), "strings");
  ExpectStrictlySorted(DialogTemplates(), "dialogs");
  ExpectStrictlySorted(MenuTemplates(), "menus");
  ExpectStrictlySorted(PngImages(), "images");
  const auto icons = IconImages();
  for (std::size_t i = 1; i < icons.size(); ++i) {
    const bool ordered = icons[i - 1].id < icons[i].id ||
                         (icons[i - 1].id == icons[i].id && icons[i - 1].width < icons[i].width);
    EXPECT_TRUE(ordered) << "icon " << icons[i].id << " at " << icons[i].width;
  }
}

TEST(ResourceTables, StringsAreNotEmpty) {
  for (const StringEntry& e : StringTable()) EXPECT_FALSE(e.text.empty()) << e.id;
}

// The program runs on Linux desktops: no text the user reads sends them to Windows (the autorun
// switch starts the program at login).
TEST(ResourceTables, NoTextSpeaksOfWindows) {
  const auto namesWindows = [](std::u16string_view text) { return text.find(u"Windows") != std::u16string_view::npos; };
  for (const StringEntry& e : StringTable()) EXPECT_FALSE(namesWindows(e.text)) << "string " << e.id;
  for (const platform::DialogTemplate& t : DialogTemplates())
    for (const platform::DialogItem& item : t.items)
      EXPECT_FALSE(namesWindows(item.text)) << "dialog " << t.id << " control " << item.id;
}

// Each control a window binds must be found by its id, so ids are unique within a template;
// statics with the id 0xFFFFFFFF (IDC_STATIC) are never looked up.
TEST(ResourceTables, DialogControlIdsAreUniqueAndClassesKnown) {
  const std::set<std::u16string_view> kClasses = {u"Button", u"Static", u"Edit", u"ListBox", u"ComboBox",
                                                  u"ComboBoxEx32", u"SysListView32", u"msctls_trackbar32",
                                                  u"msctls_progress32"};
  for (const platform::DialogTemplate& t : DialogTemplates()) {
    std::set<UINT> ids;
    EXPECT_GT(t.cx, 0) << t.id;
    EXPECT_GT(t.cy, 0) << t.id;
    for (const platform::DialogItem& item : t.items) {
      EXPECT_TRUE(kClasses.count(item.className)) << "dialog " << t.id << " control " << item.id;
      EXPECT_GT(item.cx, 0) << "dialog " << t.id << " control " << item.id;
      EXPECT_GT(item.cy, 0) << "dialog " << t.id << " control " << item.id;
      if (item.id == 0xFFFFFFFFu) continue;
      EXPECT_TRUE(ids.insert(item.id).second) << "dialog " << t.id << " repeats control " << item.id;
    }
  }
}

TEST(ResourceTables, MainWindowTemplateHoldsEveryBoundControl) {
  const platform::DialogTemplate* main = nullptr;
  for (const auto& t : DialogTemplates())
    if (t.id == 102) main = &t;
  ASSERT_NE(main, nullptr);
  std::set<UINT> ids;
  for (const auto& item : main->items) ids.insert(item.id);
  // The controls the main window binds or places at start-up.
  std::set<UINT> bound = {1, 2, 1103, 1132, 1131, 1004, 1005, 1003, 1081, 1080, 1000, 1001, 1002, 1006, 1009,
                          1037, 1008, 1010, 1011, 1013, 1042, 1032, 1038, 1023, 1024, 1031, 1033, 1034, 1035,
                          1039, 1040, 1041, 1043, 1045, 1046, 1063, 1065, 1025, 1026, 1027, 1036, 1044, 1028,
                          1029, 1030, 1014, 1136, 1007};
  for (UINT id = 1015; id <= 1021; ++id) bound.insert(id);
  for (UINT id = 1059; id <= 1062; ++id) bound.insert(id);
  for (UINT id = 1067; id <= 1076; ++id) bound.insert(id);
  for (UINT id = 1106; id <= 1130; ++id) bound.insert(id);
  for (UINT id = 1138; id <= 1142; ++id) bound.insert(id);
  for (UINT id : bound) EXPECT_TRUE(ids.count(id)) << "control " << id;
}

TEST(ResourceTables, MenuItemsOfPopupsHaveChildren) {
  for (const platform::MenuTemplate& m : MenuTemplates())
    for (const auto& item : m.items) EXPECT_EQ(item.children.empty(), (item.flags & 0x10u) == 0) << m.id;
}

}  // namespace
}  // namespace tv::res
