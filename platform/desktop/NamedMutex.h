// System-wide named mutexes: what CreateMutexW makes for a name once the desktop services
// have registered at start (platform/desktop/DesktopHandlers.cpp).
#pragma once

#include <string>

#include "platform/win32/kernel/WinTypes.h"

namespace tv::desktop {

// The named mutex of CreateMutexW (bInitialOwner as there), held system-wide by the first
// creator of the name.
HANDLE CreateSystemMutex(const std::u16string& name, BOOL bInitialOwner);

}  // namespace tv::desktop
