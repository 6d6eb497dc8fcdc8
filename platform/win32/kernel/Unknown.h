// The base of the component interfaces the platform offers (memory streams, download
// callbacks): interface ids and IUnknown's reference counting.
#pragma once

#include "platform/win32/kernel/WinTypes.h"

struct IID {
  GUID guid;
};
using REFIID = const IID&;

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;
