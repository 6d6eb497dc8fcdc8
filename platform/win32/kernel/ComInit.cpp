#include "platform/win32/kernel/ComInit.h"

namespace {
thread_local int t_initCount = 0;
}

HRESULT CoInitialize(LPVOID pvReserved) {
  if (pvReserved) return E_INVALIDARG;
  return t_initCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  if (t_initCount > 0) --t_initCount;
}

int CoInitializeCount() { return t_initCount; }
