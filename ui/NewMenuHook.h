// The process-wide hook of the themed-menu library. Its one object is built with the program's
// process-wide objects (row MenuHook of CGlobalObjects): it builds the twelve theme records,
// makes the XP theme (id 2) the current one and installs a WH_CALLWNDPROC hook on the main
// thread. The hook looks at every popup-menu window that is created (class "#32768") for a
// themed menu to take over; the program has none, so every message passes on unchanged. At exit
// the hook is removed and the records are deleted.
#pragma once

#include <list>
#include <map>
#include <optional>

#include "keys/GlobalObjects.h"
#include "platform/win32/user/Hooks.h"
#include "ui/MenuTheme.h"

class CNewMenuHook {
 public:
  // The state the library keeps for a menu window it has taken over.
  struct CMenuHookData {
    HMENU hMenu = nullptr;
  };

  // Throws std::bad_alloc, with nothing left installed, when the hook cannot be installed.
  CNewMenuHook();
  ~CNewMenuHook();
  CNewMenuHook(const CNewMenuHook&) = delete;
  CNewMenuHook& operator=(const CNewMenuHook&) = delete;

  static LRESULT NewMenuHookProc(int nCode, WPARAM wParam, LPARAM lParam);
  // Appends a record to the theme list (created on first use); FALSE when it is listed already.
  static BOOL AddTheme(CMenuTheme* pTheme);
};

extern BOOL g_bHighContrast;                     // the desktop's high-contrast mode, when built
extern std::list<CMenuTheme*>* g_pMenuThemeList;  // the theme records in the order of creation
extern CMenuTheme* g_pCurrentMenuTheme;          // the first record with id 2
extern HHOOK g_hNewMenuHook;
extern std::map<HWND, CNewMenuHook::CMenuHookData*> g_NewMenuHookMap;  // stays empty
extern DWORD g_dwNewMenuOptions;                 // option bits; nothing sets them

// The one hook object while the MenuHook row is built.
extern std::optional<CNewMenuHook> g_NewMenuHook;

// Fills the MenuHook row: builds the hook object, then the (empty) map; at exit the map goes
// first, then the hook object.
void FillMenuHookGlobalSlot(CGlobalObjectSlots& slots);
