#include "macros/DeviceMacroCodec.h"

#include <algorithm>
#include <cstring>

#include "macros/KeyLookups.h"
#include "protocol/MacroFlashImage.h"
#include "macros/Monitors.h"

namespace {

constexpr BYTE kFirstModifierUsage = 0xE0;
constexpr BYTE kLastModifierUsage = 0xE7;
constexpr std::size_t kMaxHeldKeys = 5;
// The home position of an absolute move: the top-left corner, in 1/10000 of the screen.
constexpr SHORT kHomeX = 1;
constexpr SHORT kHomeY = 0;
// Relative moves step this far past a monitor edge.
constexpr int kEdgeStep = 10;
// Wheel items the decoder produces: delta +20 / -20 in the high word.
constexpr std::int32_t kDecodedWheelUp = 0x00140800;
constexpr std::int32_t kDecodedWheelDown = static_cast<std::int32_t>(0xFFEC0800u);
constexpr double kAbsoluteScale = 10000.0;

bool IsModifierUsage(BYTE byUsage) { return byUsage >= kFirstModifierUsage && byUsage <= kLastModifierUsage; }

void PutShort(BYTE* p, SHORT v) {
  p[0] = static_cast<BYTE>(static_cast<WORD>(v));
  p[1] = static_cast<BYTE>(static_cast<WORD>(v) >> 8);
}
SHORT GetShort(const BYTE* p) { return static_cast<SHORT>(static_cast<WORD>(p[0] | (p[1] << 8))); }

DeviceMacroEvent MakeMove(WORD wCode, SHORT dx, SHORT dy) {
  DeviceMacroEvent ev;
  ev.wCode = wCode;
  PutShort(ev.abyData, dx);
  PutShort(ev.abyData + 2, dy);
  return ev;
}

// Button and wheel bits of a mouse item's flags; 0 when no row matches.
WORD MouseCode(DWORD dwFlags) {
  struct Row {
    DWORD dwFlag;
    WORD wCode;
  };
  static constexpr Row kBitRows[] = {
      {MACRO_MOUSE_LEFTDOWN, DEVMACRO_MOUSE | DEVMACRO_BTN_LEFT_DOWN},
      {MACRO_MOUSE_LEFTUP, DEVMACRO_MOUSE | DEVMACRO_BTN_LEFT_UP},
      {MACRO_MOUSE_RIGHTDOWN, DEVMACRO_MOUSE | DEVMACRO_BTN_RIGHT_DOWN},
      {MACRO_MOUSE_RIGHTUP, DEVMACRO_MOUSE | DEVMACRO_BTN_RIGHT_UP},
      {MACRO_MOUSE_MIDDLEDOWN, DEVMACRO_MOUSE | DEVMACRO_BTN_MIDDLE_DOWN},
      {MACRO_MOUSE_MIDDLEUP, DEVMACRO_MOUSE | DEVMACRO_BTN_MIDDLE_UP},
  };
  for (const Row& row : kBitRows) {
    if (dwFlags & row.dwFlag) return row.wCode;
  }
  if (dwFlags & MACRO_MOUSE_WHEEL)
    return static_cast<SHORT>(HIWORD(dwFlags)) < 0 ? (DEVMACRO_MOUSE | DEVMACRO_WHEEL_DOWN)
                                                    : (DEVMACRO_MOUSE | DEVMACRO_WHEEL_UP);
  // The extra buttons are told apart by their whole value; the position bits do not count.
  static constexpr Row kValueRows[] = {
      {MACRO_MOUSE_XBUTTON2 | MACRO_MOUSE_XDOWN, DEVMACRO_MOUSE | DEVMACRO_BTN_X2_DOWN},
      {MACRO_MOUSE_XBUTTON2 | MACRO_MOUSE_XUP, DEVMACRO_MOUSE | DEVMACRO_BTN_X2_UP},
      {MACRO_MOUSE_XBUTTON1 | MACRO_MOUSE_XDOWN, DEVMACRO_MOUSE | DEVMACRO_BTN_X1_DOWN},
      {MACRO_MOUSE_XBUTTON1 | MACRO_MOUSE_XUP, DEVMACRO_MOUSE | DEVMACRO_BTN_X1_UP},
  };
  const DWORD dwButtons = dwFlags & ~(MACRO_MOUSE_POSITION | MACRO_MOUSE_ABSOLUTE | MACRO_MOUSE_SI);
  for (const Row& row : kValueRows) {
    if (dwButtons == row.dwFlag) return row.wCode;
  }
  return 0;
}

// Monitors in walking order: a before b when a lies above b, else when a lies left of b.
// The order is not a strict weak ordering for every layout, so it is applied by a plain
// insertion sort, which is defined for any predicate.
std::vector<RECT> SortMonitors(std::vector<RECT> vec) {
  auto before = [](const RECT& a, const RECT& b) { return a.bottom < b.top || a.left < b.left; };
  for (std::size_t i = 1; i < vec.size(); ++i) {
    for (std::size_t j = i; j > 0 && before(vec[j], vec[j - 1]); --j) std::swap(vec[j], vec[j - 1]);
  }
  return vec;
}

SHORT S16(int v) { return static_cast<SHORT>(static_cast<WORD>(v)); }

// Scales a position in 1/10000 of the screen to pixels.
std::int32_t ScaleAbsolute(SHORT v, DWORD dwExtent) {
  const double q = v * static_cast<double>(dwExtent) / kAbsoluteScale;
  return static_cast<std::int32_t>(q) + (q >= 1.0 ? 1 : 0);
}

SHORT EncodeRepeat(DWORD dwRepeat) {
  if (dwRepeat & 0x100) return DEVMACRO_REPEAT_UNTIL_STOPPED;
  if (dwRepeat & 0x200) return DEVMACRO_REPEAT_WHILE_HELD;
  DWORD dwCount = HIWORD(dwRepeat);
  dwCount = std::clamp<DWORD>(dwCount, 1, DEVMACRO_MAX_REPEAT_COUNT);
  return static_cast<SHORT>(dwCount - 1);
}

}  // namespace

void CDeviceMacroCodec::ResetKeyState() {
  m_byModifiers = 0;
  std::memset(m_abyKeys, 0, sizeof m_abyKeys);
  m_vecHeld.clear();
  m_vecPrevious.clear();
}

void CDeviceMacroCodec::EncodeKey(const MacroItem& item, DeviceMacroEvent& ev) {
  const BYTE byUsage = GetHidUsageByVk(static_cast<DWORD>(item.nData1));
  if (item.nData2 & MACRO_KEY_DOWN) {
    ev.wCode = DEVMACRO_KEY_STATE;
    if (IsModifierUsage(byUsage)) {
      m_byModifiers |= static_cast<BYTE>(1u << (byUsage - kFirstModifierUsage));
    } else if (byUsage != 0 && m_vecHeld.size() < kMaxHeldKeys &&
               std::find(m_vecHeld.begin(), m_vecHeld.end(), byUsage) == m_vecHeld.end()) {
      m_vecHeld.push_back(byUsage);
    }
  } else if (item.nData2 & MACRO_KEY_UP) {
    ev.wCode = DEVMACRO_KEY_STATE;
    if (IsModifierUsage(byUsage))
      m_byModifiers &= static_cast<BYTE>(~(1u << (byUsage - kFirstModifierUsage)));
    else
      m_vecHeld.erase(std::remove(m_vecHeld.begin(), m_vecHeld.end(), byUsage), m_vecHeld.end());
  } else {
    ev.wCode = DEVMACRO_EMPTY;
  }
  std::memset(m_abyKeys, 0, sizeof m_abyKeys);
  std::copy(m_vecHeld.begin(), m_vecHeld.end(), m_abyKeys);
  ev.abyData[0] = m_byModifiers;
  std::memcpy(ev.abyData + 1, m_abyKeys, sizeof m_abyKeys);
}

void CDeviceMacroCodec::EncodeAbsolute(WORD wButtons, const MacroItem& item, std::span<const RECT> monitors,
                                       std::vector<DeviceMacroEvent>& vecEvents) {
  SHORT X = static_cast<SHORT>(LOWORD(static_cast<DWORD>(item.nData1)));
  SHORT Y = static_cast<SHORT>(LOWORD(static_cast<DWORD>(item.nData2)));
  auto add = [&vecEvents](DeviceMacroEvent ev) {
    ev.dwDelay = DEVMACRO_DEFAULT_DELAY_MS;
    vecEvents.push_back(ev);
  };
  if (X == 0 && Y == 0) {
    add(MakeMove(wButtons | DEVMACRO_ABS_POS, kHomeX, kHomeY));
    return;
  }
  add(MakeMove(DEVMACRO_ABS_POS, kHomeX, kHomeY));

  // Walk from the top-left corner across the monitors with relative moves that step over
  // each monitor's edge, so that the keyboard's moves land on the right monitor.
  const std::vector<RECT> rects = SortMonitors(std::vector<RECT>(monitors.begin(), monitors.end()));
  if (!rects.empty() && X >= rects[0].right && Y >= rects[0].bottom) {
    SHORT dx = 0, dy = 0;
    bool bPending = false;
    int nLeftSteps = 0;
    const WORD wMove = wButtons | DEVMACRO_REL_MOVE;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const RECT& cur = rects[i];
      const int w = S16(cur.right - cur.left);
      if (X > 0) {
        if (X > w) {
          dx = S16(w + kEdgeStep);
          X = S16(X - (w + kEdgeStep));
          bPending = true;
        }
        if (i == 0) continue;
        const RECT& prev = rects[i - 1];
        if (Y > 0) {
          if (Y > prev.bottom - prev.top) bPending = true;
          const int nStep = cur.top > prev.top ? cur.top - prev.top + kEdgeStep : kEdgeStep;
          dy = S16(nStep);
          Y = S16(Y - nStep);
        } else if (cur.top > prev.top) {
          Y = S16(Y + kEdgeStep);
          dy = S16(-kEdgeStep);
        }
        if (bPending) {
          add(MakeMove(wMove, dx, dy));
          bPending = false;
        }
      } else {
        if (cur.left > 0) continue;
        if (X < cur.left) {
          if (X + w < 0) {
            dx = S16(-(w + kEdgeStep));
            X = S16(X + w + kEdgeStep);
          } else {
            dx = S16(-kEdgeStep - cur.left);
            X = S16(X + kEdgeStep);
          }
          ++nLeftSteps;
          bPending = true;
        }
        if (i == 0) continue;
        const RECT& prev = rects[i - 1];
        const int nStep = cur.top > prev.top ? cur.top - prev.top + kEdgeStep : kEdgeStep;
        dy = S16(nStep);
        Y = S16(Y - nStep);
        if (nLeftSteps == 1) {
          add(MakeMove(wMove, dx, dy));
        } else if (nLeftSteps > 1) {
          DeviceMacroEvent ev = MakeMove(wMove, dx, dy);
          ev.dwDelay = DEVMACRO_DEFAULT_DELAY_MS;
          const std::size_t nBack = std::min(vecEvents.size(), static_cast<std::size_t>(nLeftSteps - 1));
          vecEvents.insert(vecEvents.end() - static_cast<std::ptrdiff_t>(nBack), ev);
        }
        bPending = false;
      }
    }
  }
  add(MakeMove(wButtons | DEVMACRO_REL_MOVE, X, Y));
}

DeviceMacro CDeviceMacroCodec::EncodeMacro(const MacroRecord& rec) {
  if (m_vecMonitors) return EncodeMacro(rec, *m_vecMonitors);
  std::vector<RECT> vecDesktop;
  CMonitors monitors;
  monitors.Collect();
  for (int i = 0; i < monitors.GetCount(); ++i) {
    RECT rc{};
    monitors.GetMonitor(i)->GetMonitorRect(&rc);
    vecDesktop.push_back(rc);
  }
  return EncodeMacro(rec, vecDesktop);
}

DeviceMacro CDeviceMacroCodec::EncodeMacro(const MacroRecord& rec, std::span<const RECT> monitors) {
  // 1. Every macro starts with nothing held.
  ResetKeyState();
  DeviceMacro macro;
  std::vector<DeviceMacroEvent>& events = macro.vecEvents;
  auto add = [&events](DeviceMacroEvent ev) {
    if (ev.dwDelay < DEVMACRO_MIN_DELAY_MS) ev.dwDelay = DEVMACRO_DEFAULT_DELAY_MS;
    events.push_back(ev);
  };

  // 2. The items in order.
  bool bPrevDelay = false;
  for (const MacroItem& item : rec.vecItems) {
    const bool bDelay = item.nType == MACRO_ITEM_DELAY;
    switch (item.nType) {
      case MACRO_ITEM_KEY: {
        DeviceMacroEvent ev;
        EncodeKey(item, ev);
        add(ev);
        break;
      }
      case MACRO_ITEM_MOUSE: {
        const DWORD dwFlags = static_cast<DWORD>(item.nData3);
        const WORD wCode = MouseCode(dwFlags);
        if ((dwFlags & MACRO_MOUSE_POSITION) == 0) {
          DeviceMacroEvent ev;
          ev.wCode = wCode;
          add(ev);
        } else if ((dwFlags & MACRO_MOUSE_ABSOLUTE) == 0) {
          add(MakeMove(wCode | DEVMACRO_REL_MOVE, S16(item.nData1), S16(item.nData2)));
        } else {
          // 3. Absolute positions.
          EncodeAbsolute(wCode, item, monitors, events);
        }
        break;
      }
      case MACRO_ITEM_DELAY: {
        const DWORD dwMs = static_cast<DWORD>(item.nData1);
        if (events.empty()) {
          DeviceMacroEvent ev = MakeMove(DEVMACRO_REL_MOVE, 0, 0);
          ev.dwDelay = dwMs;
          add(ev);
        } else if (bPrevDelay) {
          events.back().dwDelay += dwMs;
        } else {
          events.back().dwDelay = dwMs;
        }
        break;
      }
      default:
        break;
    }
    bPrevDelay = bDelay;
  }

  // 4. Header.
  macro.wEventCount = static_cast<WORD>(std::min<std::size_t>(events.size(), DEVMACRO_NO_EVENTS - 1));
  macro.sRepeat = EncodeRepeat(rec.dwRepeat);
  MacroNameToAnsi(rec.strName, macro.szName);
  return macro;
}

BOOL CDeviceMacroCodec::PlaceDeviceMacro(std::vector<DeviceMacro>& vecList, const DeviceMacro& macro) {
  int nFound = -1;
  for (std::size_t i = 0; i < vecList.size(); ++i) {
    if (std::strncmp(vecList[i].szName, macro.szName, DEVMACRO_NAME_SIZE) == 0) {
      nFound = static_cast<int>(i);
      break;
    }
  }
  const std::size_t nCount = vecList.size();
  if (nCount > DEVMACRO_MAX_MACROS) return FALSE;
  if (nCount == DEVMACRO_MAX_MACROS && nFound < 0) return FALSE;

  // Try the change on a copy, so that a refusal leaves the list - and a macro that the new
  // one would have replaced - as it was.
  std::vector<DeviceMacro> vecNew = vecList;
  if (nFound >= 0)
    vecNew[static_cast<std::size_t>(nFound)] = macro;
  else
    vecNew.push_back(macro);
  if (!MacroImageFits(CalcMacroImageSize(vecNew))) return FALSE;
  vecList = std::move(vecNew);
  return TRUE;
}

BOOL CDeviceMacroCodec::EncodeDeviceMacro(const MacroRecord& rec) {
  return PlaceDeviceMacro(g_vecDeviceMacros, EncodeMacro(rec));
}

void CDeviceMacroCodec::DecodeKeyState(const DeviceMacroEvent& ev, MacroRecord& rec) {
  m_byModifiers = ev.abyData[0];
  std::memcpy(m_abyKeys, ev.abyData + 1, sizeof m_abyKeys);

  std::vector<BYTE> vecNow;
  for (int bit = 0; bit < 8; ++bit) {
    if (m_byModifiers & (1u << bit)) vecNow.push_back(static_cast<BYTE>(kFirstModifierUsage + bit));
  }
  for (BYTE byUsage : m_abyKeys) {
    if (byUsage != 0 && FindKeyIndexByHidUsage(byUsage) >= 0) vecNow.push_back(byUsage);
  }
  for (BYTE byUsage : vecNow)
    rec.vecItems.push_back(MacroItem{MACRO_ITEM_KEY, static_cast<std::int32_t>(GetVkByHidUsage(byUsage)), MACRO_KEY_DOWN, 0});

  auto keyUp = [&rec](BYTE byUsage) {
    rec.vecItems.push_back(MacroItem{MACRO_ITEM_KEY, static_cast<std::int32_t>(GetVkByHidUsage(byUsage)), MACRO_KEY_UP, 0});
  };
  const bool bAllZero = std::all_of(ev.abyData, ev.abyData + DEVMACRO_PAYLOAD_SIZE, [](BYTE b) { return b == 0; });
  if (bAllZero) {
    for (BYTE byUsage : m_vecPrevious) keyUp(byUsage);
    m_vecPrevious.clear();
  } else if (m_vecPrevious.empty()) {
    m_vecPrevious = vecNow;
  } else {
    for (BYTE byUsage : m_vecPrevious) {
      if (std::find(vecNow.begin(), vecNow.end(), byUsage) == vecNow.end()) keyUp(byUsage);
    }
    m_vecPrevious = vecNow;
  }
}

void CDeviceMacroCodec::DecodeReleaseAll(const DeviceMacroEvent& ev, MacroRecord& rec) {
  auto keyUp = [&rec](BYTE byUsage) {
    rec.vecItems.push_back(MacroItem{MACRO_ITEM_KEY, static_cast<std::int32_t>(GetVkByHidUsage(byUsage)), MACRO_KEY_UP, 0});
  };
  for (int bit = 0; bit < 8; ++bit) {
    const BYTE byMask = static_cast<BYTE>(1u << bit);
    if ((m_byModifiers & byMask) && !(ev.abyData[0] & byMask)) {
      keyUp(static_cast<BYTE>(kFirstModifierUsage + bit));
      m_byModifiers &= static_cast<BYTE>(~byMask);
    }
  }
  for (int j = 0; j < 5; ++j) {
    if (m_abyKeys[j] != 0 && ev.abyData[1 + j] == 0) {
      keyUp(m_abyKeys[j]);
      m_abyKeys[j] = 0;
    }
  }
}

void CDeviceMacroCodec::DecodeDeviceMacro(const DeviceMacro& macro, MacroRecord& rec) {
  // The key state of an earlier macro must not leak key-ups into this one.
  ResetKeyState();
  struct ButtonRow {
    WORD wCode;
    int nButton;  // 0: wheel
    BOOL bPressed;
    std::int32_t nWheelFlags;
  };
  static constexpr ButtonRow kButtonRows[] = {
      {DEVMACRO_MOUSE | DEVMACRO_BTN_LEFT_DOWN, MACRO_BUTTON_LEFT, TRUE, 0},
      {DEVMACRO_MOUSE | DEVMACRO_BTN_RIGHT_DOWN, MACRO_BUTTON_RIGHT, TRUE, 0},
      {DEVMACRO_MOUSE | DEVMACRO_BTN_MIDDLE_DOWN, MACRO_BUTTON_MIDDLE, TRUE, 0},
      {DEVMACRO_MOUSE | DEVMACRO_BTN_X2_DOWN, MACRO_BUTTON_X2, TRUE, 0},
      {DEVMACRO_MOUSE | DEVMACRO_BTN_X1_DOWN, MACRO_BUTTON_X1, TRUE, 0},
      {DEVMACRO_MOUSE | DEVMACRO_WHEEL_UP, 0, TRUE, kDecodedWheelUp},
      {DEVMACRO_MOUSE | DEVMACRO_WHEEL_DOWN, 0, TRUE, kDecodedWheelDown},
      {DEVMACRO_MOUSE | DEVMACRO_BTN_LEFT_UP, MACRO_BUTTON_LEFT, FALSE, 0},
      {DEVMACRO_MOUSE | DEVMACRO_BTN_RIGHT_UP, MACRO_BUTTON_RIGHT, FALSE, 0},
      {DEVMACRO_MOUSE | DEVMACRO_BTN_MIDDLE_UP, MACRO_BUTTON_MIDDLE, FALSE, 0},
      {DEVMACRO_MOUSE | DEVMACRO_BTN_X2_UP, MACRO_BUTTON_X2, FALSE, 0},
      {DEVMACRO_MOUSE | DEVMACRO_BTN_X1_UP, MACRO_BUTTON_X1, FALSE, 0},
  };

  for (const DeviceMacroEvent& ev : macro.vecEvents) {
    const WORD wCode = ev.wCode;
    if (wCode & DEVMACRO_MOUSE) {
      if ((wCode & DEVMACRO_ABS_POS) == DEVMACRO_ABS_POS) {
        rec.vecItems.push_back(MacroItem{MACRO_ITEM_MOUSE, ScaleAbsolute(GetShort(ev.abyData), m_screen.dwWidth),
                                         ScaleAbsolute(GetShort(ev.abyData + 2), m_screen.dwHeight),
                                         static_cast<std::int32_t>(MACRO_MOUSE_ABSOLUTE_POS)});
      } else if ((wCode & DEVMACRO_REL_MOVE) == DEVMACRO_REL_MOVE) {
        rec.vecItems.push_back(MacroItem{MACRO_ITEM_MOUSE, GetShort(ev.abyData), GetShort(ev.abyData + 2),
                                         static_cast<std::int32_t>(MACRO_MOUSE_POSITION)});
      }
      for (const ButtonRow& row : kButtonRows) {
        if ((wCode & row.wCode) != row.wCode) continue;
        const std::int32_t nFlags =
            row.nButton == 0 ? row.nWheelFlags : static_cast<std::int32_t>(MouseButtonToFlags(row.nButton, row.bPressed));
        rec.vecItems.push_back(MacroItem{MACRO_ITEM_MOUSE, 0, 0, nFlags});
        break;
      }
    } else if (wCode == DEVMACRO_KEY_STATE) {
      DecodeKeyState(ev, rec);
    } else if (wCode == DEVMACRO_RELEASE_ALL) {
      DecodeReleaseAll(ev, rec);
    }
    if (ev.dwDelay != 0)
      rec.vecItems.push_back(MacroItem{MACRO_ITEM_DELAY, static_cast<std::int32_t>(ev.dwDelay), 0, 0});
  }
}
