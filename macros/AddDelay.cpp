#include "macros/AddDelay.h"

#include <algorithm>
#include <string>

#include "macros/AppIni.h"
#include "macros/KeyLookups.h"
#include "macros/MacroDialogFrame.h"
#include "macros/MacroItemText.h"
#include "platform/mfc/CDataExchange.h"
#include "res/ResourceIds.h"
#include "ui/Texts.h"

namespace {
constexpr UINT kBackgroundPng = 340;

std::optional<long long> ParseNumber(const CString& strText) {
  CString s = strText;
  s.Trim();
  const std::string t = s.ToUtf8();
  if (t.empty() || t.size() > 12) return std::nullopt;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return std::nullopt;
  for (size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return std::nullopt;
  return std::stoll(t);
}

// Which parts of the time a clock-time delay gives (mode bits 1..2).
constexpr DWORD kClockParts = 0x06;
constexpr DWORD kClockHms = 0x06, kClockMs = 0x04, kClockS = 0x02;
}  // namespace

DelayItemKind DelayKindOf(const MacroItem& item) {
  switch (static_cast<DWORD>(item.nData2) & MACRO_DELAY_MODE_MASK) {
    case MACRO_DELAY_PLAIN: return DelayItemKind::Plain;
    case MACRO_DELAY_CLOCK: return DelayItemKind::ClockTime;
    case MACRO_DELAY_WAITKEY: return DelayItemKind::WaitForKey;
    default: return DelayItemKind::Other;
  }
}

CString FormatDelayClockTime(const MacroItem& item) {
  const DWORD dwMs = static_cast<DWORD>(item.nData1);
  const unsigned h = dwMs / 3600000 % 24, m = dwMs / 60000 % 60, s = dwMs / 1000 % 60;
  CString str;
  switch (static_cast<DWORD>(item.nData2) & kClockParts) {
    case kClockHms: str.Format(u"%02u:%02u:%02u", h, m, s); break;
    case kClockMs: str.Format(u"--:%02u:%02u", m, s); break;
    case kClockS: str.Format(u"--:--:%02u", s); break;
    default: str = u"--:--:--"; break;
  }
  return str;
}

BOOL ParseDelayClockTime(const CString& strText, MacroItem& item) {
  CString trimmed = strText;
  const std::string t = trimmed.Trim().ToUtf8();
  // Three fields, each "--" (not given) or one or two digits.
  int values[3] = {-1, -1, -1};
  std::size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t end = i < 2 ? t.find(':', pos) : t.size();
    if (end == std::string::npos) return FALSE;
    const std::string field = t.substr(pos, end - pos);
    if (field != "--") {
      if (field.empty() || field.size() > 2) return FALSE;
      for (char c : field)
        if (c < '0' || c > '9') return FALSE;
      values[i] = std::stoi(field);
    }
    pos = end + 1;
  }
  const int h = values[0], m = values[1], s = values[2];
  if (h > 23 || m > 59 || s > 59) return FALSE;
  // The parts given run from the seconds up: hours need minutes, minutes need seconds.
  if ((h >= 0 && m < 0) || (m >= 0 && s < 0)) return FALSE;
  const DWORD dwParts = h >= 0 ? kClockHms : m >= 0 ? kClockMs : s >= 0 ? kClockS : 0;
  const DWORD dwMs = static_cast<DWORD>(std::max(h, 0)) * 3600000 + static_cast<DWORD>(std::max(m, 0)) * 60000 +
                     static_cast<DWORD>(std::max(s, 0)) * 1000;
  item.nData1 = static_cast<std::int32_t>(dwMs);
  item.nData2 = static_cast<std::int32_t>((static_cast<DWORD>(item.nData2) & ~kClockParts) | dwParts);
  return TRUE;
}

CString FormatDelayWaitKey(const MacroItem& item) {
  const DWORD dw = static_cast<DWORD>(item.nData1);
  CString str;
  if (dw & MACRO_WAITKEY_MODIFIERS) {
    if (dw & MACRO_WAITKEY_CTRL) str += u"Ctrl+";
    if (dw & MACRO_WAITKEY_ALT) str += u"Alt+";
    if (dw & MACRO_WAITKEY_SHIFT) str += u"Shift+";
  }
  const DWORD dwVk = dw & 0xFF;
  CString strKey = GetKeyNameByHidUsage(GetHidUsageByVk(dwVk));
  if (strKey.IsEmpty()) strKey = GetKeyDescByVk(dwVk);
  str += strKey;
  str += u" ";
  str += LoadText((dw & MACRO_WAITKEY_RELEASE) ? IDS_MACRO_UP : IDS_MACRO_DOWN);
  return str;
}

CString DelayEditText(const MacroItem& item) {
  switch (DelayKindOf(item)) {
    case DelayItemKind::ClockTime: return FormatDelayClockTime(item);
    case DelayItemKind::WaitForKey: return FormatDelayWaitKey(item);
    default: {
      CString str;
      str.Format(u"%u", static_cast<unsigned>(item.nData1));
      return str;
    }
  }
}

std::optional<DWORD> ParseItemDelay(const CString& strText) {
  const auto v = ParseNumber(strText);
  if (!v || *v < 10 || *v > 65535) return std::nullopt;
  return static_cast<DWORD>(*v);
}

DWORD ClampItemDelay(const CString& strText) {
  const long long v = ParseNumber(strText).value_or(10);
  if (v < 0 || v > 65535) return 65535;
  return v < 10 ? 10 : static_cast<DWORD>(v);
}

BEGIN_MESSAGE_MAP(CAddDelay, CMacroDialog)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CAddDelay::CAddDelay() : CMacroDialog(IDD, nullptr) {}

CAddDelay::~CAddDelay() {
  m_font.DeleteObject();
}

void CAddDelay::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ITEM_DELAY_EDIT, m_editDelay);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CAddDelay::OnInitDialog() {
  CDialogEx::OnInitDialog();
  MakeSkinnedMacroDialog(*this, kBackgroundPng, m_pBackground);
  const LOGFONTW lf = ProgramFont(22);
  m_font.CreateFontIndirect(&lf);
  StyleMacroEdit(m_editDelay, m_font);
  SetupMacroButton(m_btnOK, m_font, 529, 0, u"OK");
  SetupMacroButton(m_btnCancel, m_font, 529, 0, u"Cancel");
  CString strDelay, strMode;
  strDelay = LoadText(IDS_MACRO_DELAY);
  const BOOL bAdd = m_item.nType == MACRO_ITEM_START;
  strMode = LoadText(bAdd ? IDS_MACRO_ADD : IDS_EDIT);
  m_strTitle = strDelay + u" " + strMode;
  if (bAdd) {
    m_item = {MACRO_ITEM_DELAY,
              static_cast<std::int32_t>(g_AppIni ? g_AppIni->DelayTime : APPINI_DEFAULT_DELAY_MS), 0, 0};
  }
  m_bEditMode = !bAdd;
  m_kind = bAdd ? DelayItemKind::Plain : DelayKindOf(m_item);
  m_strShown = DelayEditText(m_item);
  // The template's edit takes digits only; a time of day also needs ':' and '-'.
  if (m_kind == DelayItemKind::ClockTime) m_editDelay.ModifyStyle(ES_NUMBER, 0);
  m_editDelay.SetWindowText(m_strShown);
  m_editDelay.SetReadOnly(m_kind == DelayItemKind::WaitForKey || m_kind == DelayItemKind::Other);
  switch (m_kind) {
    case DelayItemKind::Plain: m_strKind = u"10 ~ 65535"; break;
    case DelayItemKind::ClockTime: m_strKind = LoadText(IDS_DELAY_CLOCK_KIND); break;
    case DelayItemKind::WaitForKey: m_strKind = LoadText(IDS_MACRO_WAIT_KEY); break;
    case DelayItemKind::Other: m_strKind.Empty(); break;
  }
  if (m_kind == DelayItemKind::WaitForKey || m_kind == DelayItemKind::Other) {
    m_btnOK.SetFocus();  // nothing to type: OK keeps the item
  } else {
    m_editDelay.SetFocus();
    m_editDelay.SetSel(0, -1);
  }
  return FALSE;
}

BOOL CAddDelay::PreTranslateMessage(MSG* pMsg) {
  if (FilterMacroDialogKeys(pMsg)) return TRUE;
  return CDialogEx::PreTranslateMessage(pMsg);
}

void CAddDelay::OnOK() {
  CString str;
  m_editDelay.GetWindowText(str);
  const auto remember = [this](DWORD v) {
    m_nDelay = static_cast<int>(v);
    if (g_AppIni) {
      g_AppIni->DelayTime = v;
      g_AppIni->Serialize(TRUE);
    }
  };
  // An item edited without a change goes back as it came, whatever its form or value.
  if (m_bEditMode && str == m_strShown) {
    if (m_kind == DelayItemKind::Plain)
      if (const auto v = ParseItemDelay(str)) remember(*v);
    EndDialog(IDOK);
    return;
  }
  switch (m_kind) {
    case DelayItemKind::ClockTime: {
      MacroItem edited = m_item;
      if (!ParseDelayClockTime(str, edited)) {
        ShowMacroDialogMessage(IDS_DELAY_CLOCK_RANGE);
        return;
      }
      m_item = edited;
      break;
    }
    case DelayItemKind::WaitForKey:
    case DelayItemKind::Other:
      break;  // shown read only: the item stays as it is
    case DelayItemKind::Plain: {
      const auto v = ParseItemDelay(str);
      if (!v) {
        ShowMacroDialogMessage(IDS_DELAY_RANGE);
        return;
      }
      remember(*v);
      // The random spread and the display bits stay with the item.
      m_item.nType = MACRO_ITEM_DELAY;
      m_item.nData1 = static_cast<std::int32_t>(*v);
      break;
    }
  }
  EndDialog(IDOK);
}

void CAddDelay::OnPaint() {
  CPaintDC dc(this);
  MacroDialogPaint paint(*this, dc, m_pBackground);
  DrawMacroLabel(paint.DC(), m_strTitle, CRect(30, 30, 394, 63), 22, RGB(255, 255, 255), DT_CENTER);
  if (m_kind == DelayItemKind::Plain) {
    DrawMacroLabel(paint.DC(), LoadText(IDS_MS), CRect(318, 87, 378, 109), 16, RGB(0xE6, 0xE4, 0xE4), DT_CENTER);
  }
  DrawMacroLabel(paint.DC(), m_strKind, CRect(30, 120, 310, 142), 16, RGB(255, 255, 255), DT_CENTER);
}

BOOL CAddDelay::OnEraseBkgnd(CDC*) { return TRUE; }

