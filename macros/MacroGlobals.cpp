#include "macros/MacroGlobals.h"

#include <vector>

#include "macros/AppIni.h"
#include "protocol/DeviceMacro.h"
#include "macros/MacroModel.h"
#include "macros/MmTimer.h"

namespace {

template <class T>
void Release(std::vector<T>& vec) {
  std::vector<T>().swap(vec);
}

}  // namespace

void FillMacroGlobalSlots(CGlobalObjectSlots& slots) {
  slots.Fill(
      GlobalRow::DeviceMacros, [] { Release(g_vecDeviceMacros); }, [] { Release(g_vecDeviceMacros); });
  slots.Fill(
      GlobalRow::MacroArrays,
      [] {
        Release(g_vecMacros);
        Release(g_vecMacrosMerge);
        g_bMacroModified = FALSE;
      },
      [] {
        Release(g_vecMacrosMerge);
        Release(g_vecMacros);
      });
  slots.Fill(
      GlobalRow::MmtMacros, [] { g_MmtMacros.emplace(); }, [] { g_MmtMacros.reset(); });
  slots.Fill(
      GlobalRow::MmtMacro, [] { g_MmtMacro.emplace(); }, [] { g_MmtMacro.reset(); });
  slots.Fill(GlobalRow::AppIni, [] { g_AppIni.emplace(); }, [] { g_AppIni.reset(); });
}
