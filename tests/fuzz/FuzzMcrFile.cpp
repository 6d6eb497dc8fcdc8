// Fuzz target: the .mcr text macro import (text decoding, line splitting, line parsing).
#include <memory>
#include <vector>

#include "FuzzTarget.h"
#include "keys/GlobalObjects.h"
#include "keys/KeyCodeTable.h"
#include "macros/McrImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  // The key code table that KEYBOARD lines are looked up in; built once for the whole run.
  static const std::unique_ptr<CGlobalObjects> s_pGlobals = std::make_unique<CGlobalObjects>();
  FUZZ_CHECK(g_KeyCodeTable.IsFilled());

  const std::vector<CString> vecLines = SplitMcrText(pData, nSize);
  MacroRecord rec = MacroRecord::CreateNew(CString(u"fuzz"));
  ParseMcrLines(vecLines, rec);
  FUZZ_CHECK(!rec.vecItems.empty() && rec.vecItems[0] == MacroItem{});
  // A line yields at most three items (a click or key press: down, delay, up).
  FUZZ_CHECK(rec.vecItems.size() <= 1 + 3 * vecLines.size());
  for (std::size_t i = 1; i < rec.vecItems.size(); ++i) {
    const MacroItem& item = rec.vecItems[i];
    FUZZ_CHECK(item.nType == MACRO_ITEM_KEY || item.nType == MACRO_ITEM_MOUSE || item.nType == MACRO_ITEM_DELAY);
    // Every key item names a row of the key code table.
    if (item.nType == MACRO_ITEM_KEY) {
      bool bKnown = false;
      for (const KeyCodeInfo& row : g_KeyCodeTable) bKnown = bKnown || row.GetKeyCode() == static_cast<DWORD>(item.nData1);
      FUZZ_CHECK(bKnown);
    }
  }
  return 0;
}
