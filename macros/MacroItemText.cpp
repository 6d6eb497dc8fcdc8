#include "macros/MacroItemText.h"

#include <algorithm>

#include "macros/KeyLookups.h"
#include "ui/Texts.h"

namespace {

void AppendMouseText(CString& out, const MacroItem& item) {
  const DWORD dwFlags = static_cast<DWORD>(item.nData3);
  out.Format(u"    %s ", LoadText(IDS_MACRO_MOUSE));
  // 1. Wheel.
  if (dwFlags & MACRO_MOUSE_WHEEL)
    out.AppendFormat(u"%s ", LoadText(static_cast<SHORT>(HIWORD(dwFlags)) > 0 ? IDS_MACRO_SCROLL_UP : IDS_MACRO_SCROLL_DOWN));
  // 2. The three main buttons: two bits each, down and up.
  struct Button {
    int nShift;
    UINT nId;
  };
  static constexpr Button kButtons[] = {
      {1, IDS_MACRO_LEFT_BUTTON}, {3, IDS_MACRO_RIGHT_BUTTON}, {5, IDS_MACRO_MIDDLE_BUTTON}};
  for (const Button& b : kButtons) {
    const int nBits = static_cast<int>((dwFlags >> b.nShift) & 3);
    if (nBits != 0) out.AppendFormat(u"%s %s ", LoadText(b.nId), GetButtonActionText(nBits));
  }
  // 3. Extra buttons.
  if (dwFlags & (MACRO_MOUSE_XDOWN | MACRO_MOUSE_XUP)) {
    const int nBits = static_cast<int>((dwFlags >> 7) & 3);
    if (HIWORD(dwFlags) == 1)
      out.AppendFormat(u"%s %s ", LoadText(IDS_MACRO_BACK_BUTTON).GetString(), GetButtonActionText(nBits));
    else if (HIWORD(dwFlags) == 2)
      out.AppendFormat(u"%s %s ", LoadText(IDS_MACRO_FORWARD_BUTTON).GetString(), GetButtonActionText(nBits));
  }
  // 4. Position.
  if (dwFlags & MACRO_MOUSE_POSITION) {
    out.AppendFormat(u"%s(%d, %d) %s", LoadText((dwFlags & MACRO_MOUSE_ABSOLUTE) ? IDS_MACRO_ABSOLUTE : IDS_MACRO_RELATIVE),
                     item.nData1, item.nData2, (dwFlags & MACRO_MOUSE_SI) ? u"*SI" : u"");
  }
}

void AppendDelayText(CString& out, const MacroItem& item) {
  const DWORD dwMs = static_cast<DWORD>(item.nData1);
  const DWORD dwMode = static_cast<DWORD>(item.nData2) & MACRO_DELAY_MODE_MASK;
  if (dwMode == MACRO_DELAY_PLAIN) {
    out.Format(u"    %s %u ms ", LoadText(IDS_MACRO_DELAY), dwMs);
    if (item.nData3 > 0) {
      const unsigned nPercent = static_cast<unsigned>(std::min(item.nData3, 10)) * 10;
      out.AppendFormat(u", %s +- %u%% %s", LoadText(IDS_MACRO_RANDOM_DELAY), nPercent, LoadText(IDS_MACRO_ADD));
    }
  } else if (dwMode == MACRO_DELAY_CLOCK) {
    const int h = static_cast<int>(dwMs / 3600000 % 24);
    const int m = static_cast<int>(dwMs / 60000 % 60);
    const unsigned s = dwMs / 1000 % 60;
    // "Delay till 01:02:03", as the delay dialog asks for it (hh:mm:ss); a part not given reads "--".
    const CString strDelay = LoadText(IDS_MACRO_DELAY), strTill = LoadText(IDS_MACRO_TILL);
    switch (static_cast<DWORD>(item.nData2) & 0x06) {
      case 6:
        out.Format(u"    %s %s %02d:%02d:%02u", strDelay, strTill, h, m, s);
        break;
      case 4:
        out.Format(u"    %s %s --:%02d:%02u", strDelay, strTill, m, s);
        break;
      case 2:
        out.Format(u"    %s %s --:--:%02u", strDelay, strTill, s);
        break;
      default:
        out.Format(u"    %s %s --:--:--", strDelay, strTill);
        break;
    }
  } else if (dwMode == MACRO_DELAY_WAITKEY) {
    out.Format(u"    %s %s %s", LoadText(IDS_MACRO_WAIT_KEY), GetKeyDescByVk(dwMs & 0xFF),
               LoadText((dwMs & MACRO_WAITKEY_RELEASE) ? IDS_MACRO_UP : IDS_MACRO_DOWN));
    if (dwMs & MACRO_WAITKEY_MODIFIERS) {
      if (dwMs & MACRO_WAITKEY_CTRL) out += u", Ctrl ";
      if (dwMs & MACRO_WAITKEY_ALT) out += u", Alt ";
      if (dwMs & MACRO_WAITKEY_SHIFT) out += u", Shift ";
    }
  } else {
    out.Empty();
  }
}

}  // namespace

CString GetKeyActionText(int nAction) {
  switch (nAction) {
    case 0:
    case 3:
      return CString();
    case 1:
      return LoadText(IDS_MACRO_DOWN);
    case 2:
      return LoadText(IDS_MACRO_UP);
    default:
      return LoadText(IDS_MACRO_ERROR);
  }
}

CString GetButtonActionText(int nAction) {
  switch (nAction) {
    case 0:
      return CString();
    case 1:
      return LoadText(IDS_MACRO_DOWN);
    case 2:
      return LoadText(IDS_MACRO_UP);
    case 3:
      return LoadText(IDS_MACRO_CLICK);
    default:
      return LoadText(IDS_MACRO_ERROR);
  }
}

CString* FormatMacroItem(CString* pOut, const MacroItem* pItem) {
  CString& out = *pOut;
  const MacroItem& item = *pItem;
  switch (item.nType) {
    case MACRO_ITEM_START:
      out = u"    (Start)";
      break;
    case MACRO_ITEM_KEY:
      out.Format(u"    %s %s ", LoadText(IDS_MACRO_KEYBOARD), GetKeyNameByHidUsage(GetHidUsageByVk(static_cast<DWORD>(item.nData1))));
      if (item.nData2 != 0) out += GetKeyActionText(item.nData2 & 3);
      break;
    case MACRO_ITEM_MOUSE:
      AppendMouseText(out, item);
      break;
    case MACRO_ITEM_DELAY:
      AppendDelayText(out, item);
      break;
    default:
      out.Empty();
      break;
  }
  return pOut;
}

CString FormatMacroItem(const MacroItem& item) {
  CString s;
  FormatMacroItem(&s, &item);
  return s;
}

CString ItemsSavedText(int nItems) {
  CString strFormat, out;
  strFormat = LoadText(nItems == 1 ? IDS_MACRO_ITEM_SAVED : IDS_MACRO_ITEMS_SAVED);
  out.Format(strFormat.GetString(), nItems);
  return out;
}

CString SecondsText(double dSeconds) {
  CString strFormat, out;
  strFormat = LoadText(dSeconds == 1.0 ? IDS_MACRO_SECOND_ONE : IDS_MACRO_SECONDS);
  out.Format(strFormat.GetString(), dSeconds);
  return out;
}
