#include "macros/MacroRec.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "keys/KeyCodeTable.h"
#include "macros/AppIni.h"
#include "macros/KeyLookups.h"
#include "macros/MacroDialogFrame.h"
#include "macros/MacroDialogs.h"
#include "macros/MacroItemEdit.h"
#include "macros/MacroItemText.h"
#include "macros/RecStatus.h"
#include "platform/win32/user/DisplayMonitors.h"
#include "platform/desktop/RawInput.h"
#include "platform/mfc/AnsiText.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "platform/win32/kernel/Clock.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/Texts.h"

std::vector<DWORD> g_vecRecHeldKeys;
POINT g_ptRecLast{0, 0};

namespace {

constexpr UINT kBackgroundPng = 348;
constexpr UINT kTimerList = 1000;
constexpr UINT kIdName = 1021, kIdHide = 1060, kIdCount = 1020, kIdInterval = 1031, kIdDistance = 1032;
constexpr UINT kIdList = 1004, kIdNote = 1061;
constexpr UINT kIdKeys = 1011, kIdButtons = 1012, kIdMovement = 1013, kIdWheel = 1015, kIdDelay = 1014;
constexpr UINT kIdPosition = 1019, kIdAbsolute = 1018;
constexpr UINT kIdInfinite = 1536, kIdWhilePressed = 1537, kIdRepeatCount = 1538;
constexpr DWORD kRecDelayMs = 20;
constexpr DWORD kOriginDelayMs = 50;
constexpr COLORREF kGrey = RGB(0x9D, 0x9B, 0xA2);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kCaption = RGB(0xE4, 0xE4, 0xE6);

struct OptionControl {
  UINT nId;
  DWORD dwBit;
};
constexpr OptionControl kOptions[] = {{kIdKeys, REC_OPT_KEYS},       {kIdButtons, REC_OPT_BUTTONS},
                                      {kIdMovement, REC_OPT_MOVEMENT}, {kIdWheel, REC_OPT_WHEEL},
                                      {kIdDelay, REC_OPT_DELAY},     {kIdPosition, REC_OPT_POSITION},
                                      {kIdAbsolute, REC_OPT_ABSOLUTE}};

struct PaintedLabel {
  UINT nString;
  const char16_t* pszText;  // used when nString is 0
  int l, t, r, b;
  BOOL bWhite;
};
constexpr PaintedLabel kLabels[] = {
    {188, nullptr, 30, 89, 144, 111, FALSE},  {331, nullptr, 286, 126, 431, 148, FALSE},
    {220, nullptr, 53, 164, 201, 186, FALSE}, {221, nullptr, 53, 190, 201, 212, FALSE},
    {222, nullptr, 53, 216, 201, 238, FALSE}, {201, nullptr, 53, 290, 201, 312, FALSE},
    {202, nullptr, 53, 317, 201, 339, FALSE}, {203, nullptr, 84, 348, 229, 370, FALSE},
    {212, nullptr, 84, 375, 229, 397, FALSE}, {204, nullptr, 53, 419, 201, 441, FALSE},
    {193, nullptr, 53, 446, 201, 468, FALSE}, {205, nullptr, 102, 476, 182, 498, FALSE},
};

DWORD RecOptions() { return g_AppIni ? g_AppIni->RecOptions : APPINI_DEFAULT_REC_OPTIONS; }

}  // namespace

UINT RecVkToHidUsage(UINT nVk, UINT nFlags, UINT nMakeCode) {
  const BOOL bE0 = (nFlags & RI_KEY_E0) != 0;
  if (nVk >= 'A' && nVk <= 'Z') return 4 + (nVk - 'A');
  if (nVk >= '1' && nVk <= '9') return 30 + (nVk - '1');
  if (nVk >= 97 && nVk <= 105) return 89 + (nVk - 97);
  if (nVk >= 112 && nVk <= 123) return 58 + (nVk - 112);
  switch (nVk) {
    case 8: return 42;
    case 9: return 43;
    case 13: return bE0 ? 88 : 40;
    case 16: return (nMakeCode & 0xFF) == 0x2A ? 225 : 229;
    case 17: return bE0 ? 0xE4 : 0xE0;  // right Ctrl comes with E0
    case 18: return bE0 ? 0xE6 : 0xE2;  // right Alt comes with E0
    case 19: return 72;
    case 20: return 57;
    case 21: case 229: return 230;
    case 25: return 228;
    case 27: return 41;
    case 32: return 44;
    case 33: return 75;
    case 34: return 78;
    case 35: return 77;
    case 36: return 74;
    case 37: return 80;
    case 38: return 82;
    case 39: return 79;
    case 40: return 81;
    case 44: return 70;
    case 45: return 73;
    case 46: return 76;
    case 48: return 39;
    case 91: return 227;
    case 92: return 0xE7;  // right Windows key
    case 93: return 101;
    case 96: return 98;
    case 106: return 85;
    case 107: return 87;
    case 109: return 86;
    case 110: return 99;
    case 111: return 84;
    case 144: return 83;
    case 145: return 71;
    case 186: return 51;
    case 187: return 46;
    case 188: return 54;
    case 189: return 45;
    case 190: return 55;
    case 191: return 56;
    case 192: return 53;
    case 219: return 47;
    case 220: return 49;
    case 221: return 48;
    case 222: return 52;
    default: return 0;
  }
}

BEGIN_MESSAGE_MAP(CMacroRec, CMacroDialog)
  ON_COMMAND(IDC_REC_KEY_EVENT, &CMacroRec::OnRecEvent)
  ON_COMMAND(IDC_REC_MOUSE_EVENT, &CMacroRec::OnRecEvent)
  ON_BN_CLICKED(IDC_REC_STARTSTOP, &CMacroRec::OnStartStop)
  ON_COMMAND_RANGE(kIdKeys, kIdAbsolute, &CMacroRec::OnOption)
  ON_COMMAND_RANGE(kIdInfinite, kIdRepeatCount, &CMacroRec::OnRepeatRadio)
  ON_BN_CLICKED(kIdHide, &CMacroRec::OnHideToggle)
  ON_EN_CHANGE(kIdName, &CMacroRec::OnNameChange)
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMacroRec::CMacroRec(CWnd* pParent) : CMacroDialog(IDD, pParent) {
  g_pMacroRec = this;
  m_fnLimitMessage = [] {
    CString str;
    str = LoadText(IDS_MACRO_ITEM_LIMIT);
    AfxMessageBox(str, MB_OK);
  };
}

CMacroRec::~CMacroRec() {
  if (g_pRecStatus) DestroyRecStatus();
  if (g_pMacroRec == this) g_pMacroRec = nullptr;
  m_font.DeleteObject();
}

// ---------------------------------------------------------------- events

void CMacroRec::QueueEvent(const RecEvent& ev) {
  m_queEvents.push_back(ev);
  if (m_hWnd) PostMessage(WM_COMMAND, ev.bKey ? IDC_REC_KEY_EVENT : IDC_REC_MOUSE_EVENT, 0);
}

void CMacroRec::ProcessQueuedEvents() {
  while (!m_queEvents.empty()) {
    const RecEvent ev = m_queEvents.front();
    m_queEvents.pop_front();
    if (ev.bKey) OnKeyEvent(ev);
    else OnMouseEvent(ev);
  }
}

void CMacroRec::OnRecEvent() { ProcessQueuedEvents(); }

void CMacroRec::OnKeyEvent(const RecEvent& ev) {
  const WORD wHotKey = static_cast<WORD>(g_AppIni ? g_AppIni->KeyMacroRecord : APPINI_DEFAULT_KEY_RECORD);
  if (ev.wCode == wHotKey) {
    if (ev.bDown) StartStopRecording(!m_bRecording);
    return;
  }
  if (!m_bRecording || !(RecOptions() & REC_OPT_KEYS)) return;
  const DWORD dwKeyWord = static_cast<DWORD>(ev.wScan) << 16 | ev.wCode;
  if (ev.bDown) {
    if (ev.wCode == m_wLastVk && ev.wScan == m_wLastScan) return;  // auto-repeat
    m_wLastVk = ev.wCode;
    m_wLastScan = ev.wScan;
    AddRecKey(dwKeyWord, MACRO_KEY_DOWN);
  } else {
    if (ev.wCode == m_wLastVk && ev.wScan == m_wLastScan) m_wLastVk = m_wLastScan = 0;
    // A repeated release of a key already let go (some X servers repeat a modifier's release)
    // is nothing new; a release of a key held since before the start is a whole press.
    const BOOL bHeld = std::find(g_vecRecHeldKeys.begin(), g_vecRecHeldKeys.end(), dwKeyWord) != g_vecRecHeldKeys.end();
    if (!bHeld && std::find(m_vecReleasedKeys.begin(), m_vecReleasedKeys.end(), dwKeyWord) != m_vecReleasedKeys.end())
      return;
    AddRecKey(dwKeyWord, MACRO_KEY_UP);
  }
}

void CMacroRec::OnMouseEvent(const RecEvent& ev) {
  if (!m_bRecording) return;
  const DWORD dwOpt = RecOptions();
  if (m_nOriginItems == 0) g_ptRecLast = {0, 0};
  const WORD c = ev.wCode;
  if ((dwOpt & REC_OPT_BUTTONS) && (c == 1 || c == 2 || c == 4 || c == 5 || c == 6)) {
    DWORD flags = MouseButtonToFlags(c, ev.bDown);
    LONG x = ev.pt.x, y = ev.pt.y;
    if (dwOpt & REC_OPT_POSITION) {
      if (dwOpt & REC_OPT_ABSOLUTE) {
        flags |= MACRO_MOUSE_ABSOLUTE_POS;
        if (dwOpt & REC_OPT_SCALED) {
          ScreenToNormalized(x, y, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
          flags |= MACRO_MOUSE_SI;
        }
      } else {
        flags |= MACRO_MOUSE_POSITION;
        x -= g_ptRecLast.x;
        y -= g_ptRecLast.y;
      }
      // A release moves the reference point only when it is stored with its position.
      if (ev.bDown) g_ptRecLast = ev.pt;
    }
    AddRecMouse(x, y, flags);
  } else if ((dwOpt & REC_OPT_WHEEL) && (c == REC_CODE_WHEEL_UP || c == REC_CODE_WHEEL_DOWN)) {
    AddRecMouse(ev.pt.x, ev.pt.y, static_cast<DWORD>(ev.wWheelData) << 16 | MACRO_MOUSE_WHEEL);
  }
}

void CMacroRec::StopForLimit() {
  StartStopRecording(FALSE);
  if (m_fnLimitMessage) m_fnLimitMessage();
}

BOOL CMacroRec::AddRecDelay() {
  if (!m_pRecord || !(RecOptions() & REC_OPT_DELAY)) return TRUE;
  const DWORD now = timeGetTime();
  const DWORD elapsed = now - m_dwLastEventTime;
  const DWORD dwInterval = g_AppIni ? g_AppIni->RecEventTimeInterval : APPINI_DEFAULT_REC_EVENT_INTERVAL;
  m_dwLastEventTime = now;
  if (elapsed >= dwInterval && m_pRecord->vecItems.size() >= 2) {
    if (m_pRecord->vecItems.size() >= static_cast<size_t>(MACRO_MAX_ITEMS)) {
      StopForLimit();
      return FALSE;
    }
    m_pRecord->vecItems.push_back({MACRO_ITEM_DELAY, static_cast<std::int32_t>(elapsed), 0, 0});
  }
  return TRUE;
}

BOOL CMacroRec::AddRecKey(DWORD dwKeyWord, int nAction) {
  if (!m_pRecord || !AddRecDelay()) return FALSE;
  if (m_pRecord->vecItems.size() >= static_cast<size_t>(MACRO_MAX_ITEMS)) {
    StopForLimit();
    return FALSE;
  }
  const auto key = static_cast<std::int32_t>(dwKeyWord);
  auto& items = m_pRecord->vecItems;
  auto released = std::find(m_vecReleasedKeys.begin(), m_vecReleasedKeys.end(), dwKeyWord);
  if (nAction == MACRO_KEY_DOWN) {
    if (released != m_vecReleasedKeys.end()) m_vecReleasedKeys.erase(released);
    g_vecRecHeldKeys.push_back(dwKeyWord);
    items.push_back({MACRO_ITEM_KEY, key, MACRO_KEY_DOWN, 0});
  } else {
    auto it = std::find(g_vecRecHeldKeys.begin(), g_vecRecHeldKeys.end(), dwKeyWord);
    if (it != g_vecRecHeldKeys.end()) {
      g_vecRecHeldKeys.erase(it);
      m_vecReleasedKeys.push_back(dwKeyWord);
      items.push_back({MACRO_ITEM_KEY, key, MACRO_KEY_UP, 0});
    } else {
      // Its press came before the recording: a whole press at its release.
      items.push_back({MACRO_ITEM_KEY, key, MACRO_KEY_DOWN, 0});
      items.push_back({MACRO_ITEM_DELAY, static_cast<std::int32_t>(kRecDelayMs), 0, 0});
      items.push_back({MACRO_ITEM_KEY, key, MACRO_KEY_UP, 0});
    }
  }
  return TRUE;
}

BOOL CMacroRec::AddRecMouse(LONG x, LONG y, DWORD dwFlags) {
  if (!m_pRecord || !AddRecDelay()) return FALSE;
  auto& items = m_pRecord->vecItems;
  if (items.size() >= static_cast<size_t>(MACRO_MAX_ITEMS)) {
    StopForLimit();
    return FALSE;
  }
  const BOOL bPosition = (dwFlags & MACRO_MOUSE_POSITION) != 0;
  const BOOL bAbsolute = (dwFlags & MACRO_MOUSE_ABSOLUTE) != 0;
  if (bPosition && !bAbsolute && m_nOriginItems == 0) {
    items.push_back({MACRO_ITEM_MOUSE, 0, 0, static_cast<std::int32_t>(MACRO_MOUSE_ABSOLUTE_POS)});
    items.push_back({MACRO_ITEM_DELAY, static_cast<std::int32_t>(kOriginDelayMs), 0, 0});
    ++m_nOriginItems;
  }
  DWORD button;
  const BOOL bPress = (dwFlags & (MACRO_MOUSE_LEFTDOWN | MACRO_MOUSE_RIGHTDOWN | MACRO_MOUSE_MIDDLEDOWN | MACRO_MOUSE_XDOWN)) != 0;
  if (bPress && bPosition) {
    const DWORD dwPosFlags = (bAbsolute ? MACRO_MOUSE_ABSOLUTE_POS : MACRO_MOUSE_POSITION) | (dwFlags & MACRO_MOUSE_SI);
    items.push_back({MACRO_ITEM_MOUSE, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                     static_cast<std::int32_t>(dwPosFlags)});
    button = dwFlags & ~(MACRO_MOUSE_ABSOLUTE_POS | MACRO_MOUSE_SI);
  } else {
    button = dwFlags & ~(MACRO_MOUSE_ABSOLUTE_POS | MACRO_MOUSE_SI);
  }
  if (button == 0) return TRUE;
  if (RecOptions() & REC_OPT_POSITION) items.push_back({MACRO_ITEM_DELAY, static_cast<std::int32_t>(kRecDelayMs), 0, 0});
  items.push_back({MACRO_ITEM_MOUSE, 0, 0, static_cast<std::int32_t>(button)});
  return TRUE;
}

// ---------------------------------------------------------------- start and stop

namespace {
long long EditNumber(CWnd& wnd, long long nDefault) {
  if (!wnd.m_hWnd) return nDefault;
  CString str;
  wnd.GetWindowText(str);
  const std::string s = str.ToUtf8();
  if (s.empty()) return nDefault;
  try {
    return std::stoll(s);
  } catch (...) {
    return nDefault;
  }
}
}  // namespace

void CMacroRec::EnableOptions(BOOL bEnable) {
  if (!m_hWnd) return;
  for (UINT id : {kIdKeys, kIdButtons, kIdMovement, kIdWheel, kIdDelay, kIdDistance, kIdInterval, kIdPosition, kIdCount}) {
    if (CWnd* p = GetDlgItem(static_cast<int>(id))) p->EnableWindow(bEnable);
  }
  if (CWnd* p = GetDlgItem(kIdAbsolute)) p->EnableWindow(bEnable && (RecOptions() & REC_OPT_POSITION));
  if (CWnd* p = GetDlgItem(kIdCount)) p->EnableWindow(bEnable && m_nRepeatMode == 3);
}

void CMacroRec::StartStopRecording(BOOL bStart) {
  if (g_AppIni && m_hWnd) {
    g_AppIni->RecMouseDistance = static_cast<DWORD>(EditNumber(m_editDistance, g_AppIni->RecMouseDistance));
    g_AppIni->RecEventTimeInterval = static_cast<DWORD>(
        std::clamp(EditNumber(m_editInterval, g_AppIni->RecEventTimeInterval), 0LL, 0x7FFFFFFFLL));
  }
  m_nOriginItems = 0;
  if (bStart) {
    if (m_hWnd) {
      m_btnStartStop.SetToggle(TRUE, kCaption);
      m_btnStartStop.m_strLabel = LoadText(IDS_RECORD_STOP);
      m_btnStartStop.Invalidate(FALSE);
    }
    EnableOptions(FALSE);
    // Keys held from an earlier run are forgotten: their releases are whole presses now.
    g_vecRecHeldKeys.clear();
    m_vecReleasedKeys.clear();
    m_wLastVk = m_wLastScan = 0;
    if (m_hWnd && m_bGlobalInput && m_chkHide.m_bToggled) {
      ShowWindow(SW_HIDE);
      if (g_pRecordOwner) ShowMainWindowForRecording(FALSE);
    }
    m_bRecording = TRUE;
    m_dwLastEventTime = timeGetTime();
    // The strip is a window of its own: it stays up while the recorder is hidden.
    if (!g_pRecStatus && m_hWnd) CreateRecStatus(nullptr);
  } else {
    m_bRecording = FALSE;
    if (m_hWnd) {
      m_btnStartStop.SetToggle(FALSE, kCaption);
      m_btnStartStop.m_strLabel = LoadText(IDS_RECORD_START);
      m_btnStartStop.Invalidate(FALSE);
      if (g_pRecordOwner) ShowMainWindowForRecording(TRUE);
      ShowWindow(SW_SHOW);
    }
    EnableOptions(TRUE);
    if (g_pRecStatus) DestroyRecStatus();
  }
}

void CMacroRec::PrepareNewRecord(MacroRecord& rec) {
  for (int n = 1;; ++n) {
    CString strName;
    strName.Format(LoadText(IDS_RECORDED_MACRO_NAME), n);
    if (FindMacroByName(-1, strName) < 0) {
      rec.strName = strName;
      break;
    }
  }
  rec.anProperty[0] = MACRO_PROPERTY0_DEFAULT;
  rec.anProperty[1] = MACRO_PROPERTY1_DEFAULT;
  rec.dwRepeat = MACRO_REPEAT_ONCE;
  rec.vecItems.assign(1, MacroItem{});
}

void CMacroRec::UpdateRecSummary() {
  if (!m_pRecord) return;
  const int n = static_cast<int>(m_pRecord->vecItems.size()) - 1;
  const unsigned long long s = SumPlainDelaysMs(*m_pRecord);
  const CString strSaved = ItemsSavedText(n);
  if (s < 100000000ULL) {
    m_strSummary.Format(u"%s (%s)", strSaved.GetString(), SecondsText(static_cast<double>(s) / 1000.0).GetString());
  } else {
    CString strLoop;
    strLoop = LoadText(IDS_LOOP_CALL);
    m_strSummary.Format(u"%s (%s!)", strSaved.GetString(), strLoop.GetString());
  }
  if (m_hWnd) {
    CRect rc(260, 505, 580, 527);
    InvalidateRect(&rc, FALSE);
  }
}

// ---------------------------------------------------------------- the dialog

void CMacroRec::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, kIdName, m_editName);
  DDX_Control(pDX, IDC_REC_STARTSTOP, m_btnStartStop);
  DDX_Control(pDX, kIdHide, m_chkHide);
  DDX_Control(pDX, kIdInfinite, m_radInfinite);
  DDX_Control(pDX, kIdWhilePressed, m_radWhilePressed);
  DDX_Control(pDX, kIdRepeatCount, m_radCount);
  DDX_Control(pDX, kIdCount, m_editCount);
  DDX_Control(pDX, kIdKeys, m_chkKeys);
  DDX_Control(pDX, kIdButtons, m_chkButtons);
  DDX_Control(pDX, kIdPosition, m_chkPosition);
  DDX_Control(pDX, kIdAbsolute, m_chkAbsolute);
  DDX_Control(pDX, kIdWheel, m_chkWheel);
  DDX_Control(pDX, kIdDelay, m_chkDelay);
  DDX_Control(pDX, kIdMovement, m_chkMovement);
  DDX_Control(pDX, kIdInterval, m_editInterval);
  DDX_Control(pDX, kIdDistance, m_editDistance);
  DDX_Control(pDX, kIdList, m_listItems);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, kIdNote, m_staticNote);
}

void CMacroRec::SetupButton(CGdipButton& b, UINT nImage, UINT nAlt, const CString& strCaption) {
  SetupMacroButton(b, m_font, nImage, nAlt, strCaption);
}

void CMacroRec::ShowOptionChecks() {
  if (!m_hWnd) return;
  const DWORD dwOpt = RecOptions();
  const std::pair<CGdipButton*, DWORD> checks[] = {
      {&m_chkKeys, REC_OPT_KEYS},      {&m_chkButtons, REC_OPT_BUTTONS},   {&m_chkMovement, REC_OPT_MOVEMENT},
      {&m_chkWheel, REC_OPT_WHEEL},    {&m_chkDelay, REC_OPT_DELAY},       {&m_chkPosition, REC_OPT_POSITION},
      {&m_chkAbsolute, REC_OPT_ABSOLUTE}};
  for (const auto& [pButton, dwBit] : checks) pButton->SetToggle((dwOpt & dwBit) != 0, kCaption);
  m_chkAbsolute.EnableWindow((dwOpt & REC_OPT_POSITION) != 0);
}

BOOL CMacroRec::OnInitDialog() {
  CDialogEx::OnInitDialog();
  MakeSkinnedMacroDialog(*this, kBackgroundPng, m_pBackground);
  const LOGFONTW lf = ProgramFont(22);
  m_font.CreateFontIndirect(&lf);
  m_bGlobalInput = tv::desktop::IsSystemWideCaptureActive() ? TRUE : FALSE;

  m_editName.SetLimitText(19);
  for (CColorEdit* e : {&m_editName, &m_editCount, &m_editInterval}) StyleMacroEdit(*e, m_font);

  if (g_AppIni) {
    g_AppIni->Serialize(FALSE);
    g_AppIni->RecOptions &= ~REC_OPT_MOVEMENT;
    g_AppIni->KeyMacroRecord = APPINI_DEFAULT_KEY_RECORD;
  }
  for (CGdipButton* b : {&m_chkHide, &m_chkKeys, &m_chkButtons, &m_chkPosition, &m_chkAbsolute, &m_chkWheel, &m_chkDelay,
                         &m_chkMovement})
    SetupButton(*b, 341, 342, u"");
  for (CGdipButton* b : {&m_radInfinite, &m_radWhilePressed, &m_radCount}) SetupButton(*b, 343, 344, u"");
  SetupButton(m_btnOK, 529, 0, u"OK");
  SetupButton(m_btnCancel, 529, 0, u"Cancel");
  SetupButton(m_btnStartStop, 529, 530, LoadText(IDS_RECORD_START));

  // "Hide when recording": on, unless no input but the program's own reaches the recorder.
  m_chkHide.SetToggle(m_bGlobalInput, kCaption);
  m_chkHide.EnableWindow(m_bGlobalInput);
  if (!m_bGlobalInput) {
    // Painted under the check box (OnPaint); the static carries the text for readers of the window.
    CString strNote;
    strNote = LoadText(IDS_RECORD_ONLY_OWN_WINDOWS);
    m_staticNote.SetWindowText(strNote);
  }

  if (m_pRecord) {
    if (m_pRecord->strName.IsEmpty()) PrepareNewRecord(*m_pRecord);
    if (m_pRecord->vecItems.empty()) m_pRecord->vecItems.assign(1, MacroItem{});
    m_editName.SetWindowText(m_pRecord->strName);
    for (const MacroItem& item : m_pRecord->vecItems) m_listItems.InsertItemText(-1, FormatMacroItem(item).GetString());
    m_listItems.SetCurSel(0);
    CString strCount;
    strCount.Format(u"%u", static_cast<unsigned>(m_pRecord->dwRepeat >> 16));
    m_editCount.SetWindowText(strCount);
  }
  m_nRepeatMode = 3;
  OnRepeatRadio(kIdRepeatCount);
  UpdateRecSummary();
  ShowOptionChecks();
  m_bRecording = FALSE;
  m_dwLastEventTime = 0;
  CString str;
  str.Format(u"%u", static_cast<unsigned>(g_AppIni ? g_AppIni->RecMouseDistance : APPINI_DEFAULT_REC_MOUSE_DISTANCE));
  m_editDistance.SetWindowText(str);
  str.Format(u"%u", static_cast<unsigned>(g_AppIni ? g_AppIni->RecEventTimeInterval : APPINI_DEFAULT_REC_EVENT_INTERVAL));
  m_editInterval.SetWindowText(str);
  StartStopRecording(FALSE);
  m_listItems.SetFocus();
  SetTimer(kTimerList, 33);
  return FALSE;
}

BOOL CMacroRec::PreTranslateMessage(MSG* pMsg) {
  if (FilterMacroDialogKeys(pMsg)) return TRUE;
  return CDialogEx::PreTranslateMessage(pMsg);
}

void CMacroRec::OnOK() {
  StartStopRecording(FALSE);
  CString strName;
  m_editName.GetWindowText(strName);
  strName.Trim();
  // The name rules of every PC macro: not empty, not the name of another macro.
  if (strName.IsEmpty() || FindMacroByName(-1, strName) >= 0) {
    ShowMacroDialogMessage(strName.IsEmpty() ? 153 : 154);
    m_editName.SetFocus();
    return;
  }
  const long long nCount = EditNumber(m_editCount, 1);
  if (m_pRecord) {
    m_pRecord->dwRepeat = MakeRepeatWord(m_nRepeatMode, nCount);
    m_pRecord->strName = strName;
  }
  m_strName = strName;
  EndDialog(IDOK);
}

void CMacroRec::OnCancel() {
  StartStopRecording(FALSE);
  EndDialog(IDCANCEL);
}

void CMacroRec::OnStartStop() {
  StartStopRecording(!m_bRecording);
  m_listItems.SetFocus();
}

void CMacroRec::OnOption(UINT nId) {
  if (!g_AppIni) return;
  for (const OptionControl& o : kOptions)
    if (o.nId == nId) g_AppIni->RecOptions ^= o.dwBit;
  g_AppIni->Serialize(TRUE);
  ShowOptionChecks();
}

void CMacroRec::OnRepeatRadio(UINT nId) {
  m_nRepeatMode = static_cast<int>(nId - kIdInfinite) + 1;
  if (!m_hWnd) return;
  m_radInfinite.SetToggle(m_nRepeatMode == 1, kCaption);
  m_radWhilePressed.SetToggle(m_nRepeatMode == 2, kCaption);
  m_radCount.SetToggle(m_nRepeatMode == 3, kCaption);
  m_editCount.EnableWindow(m_nRepeatMode == 3 && !m_bRecording);
}

void CMacroRec::OnHideToggle() {
  if (m_bGlobalInput) m_chkHide.SetToggle(!m_chkHide.m_bToggled, kCaption);
}

void CMacroRec::OnNameChange() {
  // At most 20 bytes in the ANSI code page.
  CString str;
  m_editName.GetWindowText(str);
  if (tv::Utf16ToAnsi(str.str()).size() <= 20) return;
  while (!str.IsEmpty() && tv::Utf16ToAnsi(str.str()).size() > 20) str.Delete(str.GetLength() - 1, 1);
  m_editName.SetWindowText(str);
  m_editName.SetSel(str.GetLength(), str.GetLength());
}

void CMacroRec::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kTimerList || !m_pRecord) {
    CDialogEx::OnTimer(nIDEvent);
    return;
  }
  const int nLines = m_listItems.GetCount();
  const int nItems = static_cast<int>(m_pRecord->vecItems.size());
  if (nLines >= nItems) return;
  for (int i = nLines; i < nItems; ++i)
    m_listItems.InsertItemText(-1, FormatMacroItem(m_pRecord->vecItems[static_cast<size_t>(i)]).GetString());
  m_listItems.SetCurSel(nItems - 1);
  UpdateRecSummary();
}

void CMacroRec::OnPaint() {
  CPaintDC dc(this);
  MacroDialogPaint paint(*this, dc, m_pBackground);
  CDC& mem = paint.DC();
  CString strHot = GetKeyDescByVk(g_AppIni ? g_AppIni->KeyMacroRecord : APPINI_DEFAULT_KEY_RECORD);
  CString strText;
  strText = LoadText(IDS_RECORD_HOT_KEY);
  DrawMacroLabel(mem, strHot + u" " + strText, CRect(30, 30, 580, 62), 22, kWhite, DT_LEFT);
  for (const PaintedLabel& l : kLabels) {
    CString s;
    s = LoadText(l.nString);
    DrawMacroLabel(mem, s, CRect(l.l, l.t, l.r, l.b), 22, l.bWhite ? kWhite : kGrey, DT_LEFT);
  }
  DrawMacroLabel(mem, m_strSummary, CRect(260, 505, 580, 523), 16, kGrey, DT_RIGHT);
  if (!m_bGlobalInput) {
    CString strNote;
    strNote = LoadText(IDS_RECORD_ONLY_OWN_WINDOWS);
    DrawMacroLabel(mem, strNote, CRect(260, 148, 580, 164), 12, kGrey, DT_LEFT);
  }
}

BOOL CMacroRec::OnEraseBkgnd(CDC* pDC) {
  // The picture is painted whole by OnPaint; the buttons read it from there.
  (void)pDC;
  m_bFirstErase = FALSE;
  return TRUE;
}

void CMacroRec::OnDestroy() {
  KillTimer(kTimerList);
  if (g_pRecStatus) DestroyRecStatus();
  CDialogEx::OnDestroy();
}
