// The macro subsystem's rows of the process-wide objects.
#include "macros/MacroGlobals.h"

#include <gtest/gtest.h>

#include "protocol/DeviceMacro.h"
#include "macros/MacroModel.h"

namespace {

TEST(MacroGlobals, ListsAreEmptyWhileTheProgramStartsAndReleasedAtExit) {
  // Left-overs of an earlier run of the objects in this process.
  g_vecMacros.push_back(MacroRecord::CreateNew(u"stale"));
  g_vecDeviceMacros.emplace_back();
  g_bMacroModified = TRUE;

  CGlobalObjectSlots slots;
  FillMacroGlobalSlots(slots);
  {
    CGlobalObjects globals(slots);
    EXPECT_TRUE(g_vecMacros.empty());
    EXPECT_TRUE(g_vecMacrosMerge.empty());
    EXPECT_TRUE(g_vecDeviceMacros.empty());
    EXPECT_FALSE(g_bMacroModified);

    g_vecMacros.push_back(MacroRecord::CreateNew(u"a"));
    g_vecMacrosMerge.push_back(MacroRecord::CreateNew(u"b"));
    g_vecDeviceMacros.emplace_back();
    g_vecDeviceMacros.back().vecEvents.resize(3);
  }
  EXPECT_TRUE(g_vecMacros.empty());
  EXPECT_EQ(g_vecMacros.capacity(), 0u);
  EXPECT_TRUE(g_vecMacrosMerge.empty());
  EXPECT_EQ(g_vecDeviceMacros.capacity(), 0u);
}

}  // namespace
