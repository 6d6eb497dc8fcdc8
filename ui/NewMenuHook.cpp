#include "ui/NewMenuHook.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "platform/win32/user/DisplayMonitors.h"
#include "platform/mfc/CMenu.h"
#include "platform/win32/user/Menus.h"
#include "platform/win32/kernel/Threads.h"

BOOL g_bHighContrast = FALSE;
std::list<CMenuTheme*>* g_pMenuThemeList = nullptr;
CMenuTheme* g_pCurrentMenuTheme = nullptr;
HHOOK g_hNewMenuHook = nullptr;
std::map<HWND, CNewMenuHook::CMenuHookData*> g_NewMenuHookMap;
DWORD g_dwNewMenuOptions = 0;
std::optional<CNewMenuHook> g_NewMenuHook;

namespace {

// The operations the theme records refer to. A themed menu would call them; this program
// creates none, so they are never called and leave everything as it is.
void MeasureItemA(LPMEASUREITEMSTRUCT, BOOL) {}
void MeasureItemB(LPMEASUREITEMSTRUCT, BOOL) {}
void MeasureItemC(LPMEASUREITEMSTRUCT, BOOL) {}
void DrawItemA(LPDRAWITEMSTRUCT, BOOL) {}
void DrawItemB(LPDRAWITEMSTRUCT, BOOL) {}
void DrawItemC(LPDRAWITEMSTRUCT, BOOL) {}
void DrawItemD(LPDRAWITEMSTRUCT, BOOL) {}
void DrawItemE(LPDRAWITEMSTRUCT, BOOL) {}
void DrawMenuTitle(HDC, LPCRECT, BOOL) {}

constexpr UINT WM_MENU_WINDOW_SHOWN = 0x01E2;  // sent to a popup-menu window as it shows

bool HasClass(HWND hwnd, std::u16string_view name) {
  WCHAR buffer[20] = {};
  const int n = GetClassNameW(hwnd, buffer, 20);
  return n > 0 && std::u16string_view(buffer, static_cast<size_t>(n)) == name;
}

// A popup-menu window is taken over when its menu is a themed menu; none of this program's is.
void CheckMenuWindow(HWND hwnd) {
  if (!HasClass(hwnd, POPUPMENU_CLASS)) return;
  if (g_NewMenuHookMap.count(hwnd)) return;
  const auto hMenu = reinterpret_cast<HMENU>(SendMessageW(hwnd, MN_GETHMENU, 0, 0));
  CMenu::FromHandlePermanent(hMenu);  // a CMenuXP or none: never a themed menu, so nothing more
}

void DeleteThemes() {
  if (!g_pMenuThemeList) return;
  while (!g_pMenuThemeList->empty()) {
    CMenuTheme* theme = g_pMenuThemeList->front();
    g_pMenuThemeList->pop_front();
    delete theme;
  }
  delete g_pMenuThemeList;
  g_pMenuThemeList = nullptr;
  g_pCurrentMenuTheme = nullptr;
}

}  // namespace

CNewMenuHook::CNewMenuHook() {
  HIGHCONTRASTW hc{};
  hc.cbSize = sizeof(hc);
  if (SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(hc), &hc, 0))
    g_bHighContrast = (hc.dwFlags & HCF_HIGHCONTRASTON) ? TRUE : FALSE;

  struct Row {
    DWORD id;
    int kind;  // 0 CMenuTheme, 1 CMenuThemeXP, 2 CMenuTheme2003
    DWORD flags;
    CMenuTheme::MeasureItemFn measure;
    CMenuTheme::DrawItemFn draw;
  };
  const Row rows[] = {
      {6, 0, 1, MeasureItemA, DrawItemA},  {7, 0, 0, MeasureItemA, DrawItemA},  {0, 0, 1, MeasureItemB, DrawItemB},
      {1, 0, 0, MeasureItemB, DrawItemB},  {2, 1, 1, MeasureItemC, DrawItemC},  {3, 1, 0, MeasureItemC, DrawItemC},
      {8, 2, 1, MeasureItemC, DrawItemD},  {9, 2, 0, MeasureItemC, DrawItemD},  {10, 1, 1, MeasureItemC, DrawItemD},
      {11, 1, 0, MeasureItemC, DrawItemD}, {4, 0, 1, MeasureItemB, DrawItemE},  {5, 0, 0, MeasureItemB, DrawItemE},
  };
  for (const Row& r : rows) {
    CMenuTheme* theme = r.kind == 2   ? new CMenuTheme2003(r.id, r.flags, r.measure, r.draw, DrawMenuTitle)
                        : r.kind == 1 ? new CMenuThemeXP(r.id, r.flags, r.measure, r.draw, DrawMenuTitle)
                                      : new CMenuTheme(r.id, r.flags, r.measure, r.draw, DrawMenuTitle);
    if (!AddTheme(theme)) delete theme;
  }
  g_pCurrentMenuTheme = nullptr;
  for (CMenuTheme* theme : *g_pMenuThemeList)
    if (theme->m_dwThemeId == 2) {
      g_pCurrentMenuTheme = theme;
      break;
    }

  if (!g_hNewMenuHook) {
    g_hNewMenuHook = SetWindowsHookExW(WH_CALLWNDPROC, NewMenuHookProc, nullptr, GetCurrentThreadId());
    if (!g_hNewMenuHook) {
      // The destructor does not run for an object that was never built: release here.
      DeleteThemes();
      throw std::bad_alloc();
    }
  }
}

CNewMenuHook::~CNewMenuHook() {
  if (g_hNewMenuHook) {
    UnhookWindowsHookEx(g_hNewMenuHook);
    g_hNewMenuHook = nullptr;
  }
  DeleteThemes();
}

BOOL CNewMenuHook::AddTheme(CMenuTheme* pTheme) {
  if (!g_pMenuThemeList) g_pMenuThemeList = new std::list<CMenuTheme*>();
  if (std::find(g_pMenuThemeList->begin(), g_pMenuThemeList->end(), pTheme) != g_pMenuThemeList->end()) return FALSE;
  g_pMenuThemeList->push_back(pTheme);
  return TRUE;
}

LRESULT CNewMenuHook::NewMenuHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (nCode == HC_ACTION && cwp) {
    if (cwp->message == WM_CREATE || cwp->message == WM_MENU_WINDOW_SHOWN) CheckMenuWindow(cwp->hwnd);
    // Option bit 1 would theme the menus of dialogs ("#32770") too; no option is ever set, so
    // dialogs are left alone.
  }
  return CallNextHookEx(g_hNewMenuHook, nCode, wParam, lParam);
}

void FillMenuHookGlobalSlot(CGlobalObjectSlots& slots) {
  slots.Fill(
      GlobalRow::MenuHook,
      [] {
        g_NewMenuHook.emplace();
        g_NewMenuHookMap.clear();
      },
      [] {
        g_NewMenuHookMap.clear();
        g_NewMenuHook.reset();
      });
}
