// Resource lookups by id and the string loader on top of them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/string/CString.h"
#include "platform/win32/files/Resources.h"
#include "res/ResourceIds.h"

namespace tv::platform {
namespace {

std::string Utf8(std::u16string_view s) { return tv::Utf16ToUtf8(s); }

TEST(ResourceLookup, DialogTemplatesByIdAndUnknownIds) {
  for (UINT id : {IDD_ABOUTBOX, IDD_BRAKSOWARE_DIALOG, IDD_BRAKSOHUB, IDD_CUSTOM_MESSAGEBOX}) {
    const DialogTemplate* t = FindDialogTemplate(id);
    ASSERT_NE(t, nullptr) << id;
    EXPECT_EQ(t->id, id);
    EXPECT_FALSE(t->items.empty()) << id;
  }
  for (UINT id : {0u, 1u, 101u, 549u, 551u, 0xFFFFFFFFu}) EXPECT_EQ(FindDialogTemplate(id), nullptr) << id;
  EXPECT_EQ(FindMenuTemplate(280), nullptr);
}

TEST(ResourceLookup, MessageBoxTemplateHoldsItsThreeControls) {
  const DialogTemplate* t = FindDialogTemplate(IDD_CUSTOM_MESSAGEBOX);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->items.size(), 3u);
  EXPECT_EQ(t->items[0].id, 1u);
  EXPECT_EQ(t->items[1].id, 2u);
  EXPECT_EQ(t->items[2].id, 1001u);
  EXPECT_EQ(Utf8(t->items[2].className), "Edit");
}

TEST(ResourceLookup, BinaryResourcesByTypeAndId) {
  EXPECT_EQ(FindBinaryResource(u"LDROM", IDR_LDROM_328).size(), 3896u);
  EXPECT_EQ(FindBinaryResource(u"LDROM", IDR_LDROM_432).size(), 3856u);
  EXPECT_EQ(FindBinaryResource(u"ldrom", IDR_LDROM_432).size(), 3856u);  // types ignore case
  EXPECT_TRUE(FindBinaryResource(u"PNG", IDR_LDROM_328).empty());
  EXPECT_TRUE(FindBinaryResource(u"LDROM", 329).empty());
  EXPECT_TRUE(FindBinaryResource(u"", IDR_LDROM_328).empty());
}

TEST(ResourceLookup, LdromImagesAreMarkedPlaceholdersAndDiffer) {
  auto a = FindBinaryResource(u"LDROM", IDR_LDROM_328);
  auto b = FindBinaryResource(u"LDROM", IDR_LDROM_432);
  const std::size_t n = std::strlen(kLdromPlaceholderMarker);
  ASSERT_GT(a.size(), n);
  ASSERT_GT(b.size(), n);
  EXPECT_EQ(std::memcmp(a.data(), kLdromPlaceholderMarker, n), 0);
  EXPECT_EQ(std::memcmp(b.data(), kLdromPlaceholderMarker, n), 0);
  EXPECT_NE(std::memcmp(a.data() + n, b.data() + n, 64), 0);
}

TEST(ResourceLookup, UnknownImagesAreEmpty) {
  EXPECT_TRUE(FindPngResource(0).empty());
  EXPECT_TRUE(FindPngResource(99999).empty());
  EXPECT_TRUE(FindIconResource(99999).empty());
  EXPECT_TRUE(FindIconImages(99999).empty());
}

// Texts the program's code loads, with the exact wording it shows.
TEST(StringTable, HoldsTheTextsTheCodeLoads) {
  const struct {
    UINT id;
    const char* text;
  } kCases[] = {
      {101, "Information(&A)..."},
      {141, "It exceed maximum volume"},
      {147, "Keyboard"},
      {234, "Update can't be done because of network problem.  Please check your internet connection."},
      {280, "Always on top"},
      {332, "POLLING RATE"},
      {333, "Polling rate changed to %d,000 Hz"},
      {354, "Play && Pause"},
      {375, "Cancel"},
      {391, "Your data has been changed. Do you want to save it?"},
      {392, "Please wait... New setting is processing."},
      {395, "Please wait... Loading operation in progress."},
  };
  for (const auto& c : kCases) {
    std::u16string_view text;
    ASSERT_TRUE(FindString(c.id, text)) << c.id;
    EXPECT_EQ(Utf8(text), c.text) << c.id;
  }
  std::u16string_view text = u"unchanged";
  EXPECT_FALSE(FindString(61594, text));  // the invalid-time text the tables do not hold
  EXPECT_FALSE(FindString(0, text));
  EXPECT_EQ(Utf8(text), "unchanged");
}

TEST(StringTable, LoadStringFillsOrEmptiesTheString) {
  CString s(u"old");
  EXPECT_TRUE(s.LoadString(284));
  EXPECT_EQ(s.ToUtf8(), "MACRO");
  EXPECT_FALSE(s.LoadString(61594));
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_TRUE(s.LoadString(nullptr, 375, 0x409));
  EXPECT_EQ(s.ToUtf8(), "Cancel");
}

TEST(StringTable, FormatWithAStringIdUsesTheLoadedFormat) {
  CString s;
  s.Format(333u, 8);
  EXPECT_EQ(s.ToUtf8(), "Polling rate changed to 8,000 Hz");
}

}  // namespace
}  // namespace tv::platform
