#include "macros/AddKeyboard.h"

#include <algorithm>

#include "keys/KeyCodeTable.h"
#include "macros/AddDelay.h"
#include "macros/AppIni.h"
#include "macros/KeyLookups.h"
#include "macros/KeyboardAdd.h"
#include "macros/MacroDialogFrame.h"
#include "macros/MacroDialogs.h"
#include "macros/MacroItemEdit.h"
#include "platform/mfc/CDataExchange.h"
#include "ui/Texts.h"

namespace {
constexpr UINT kBackgroundPng = 531;  // 520 x 250
constexpr UINT kKeyButtonPng = 532;
constexpr UINT kIdKeyEdit = 1042, kIdKeyButton = 1097, kIdFocusKey = 1043;
constexpr COLORREF kLabelGrey = RGB(0x6C, 0x62, 0x62);

DWORD KeyDelay() { return g_AppIni ? g_AppIni->KeyDelayTime : APPINI_DEFAULT_DELAY_MS; }
}  // namespace

BEGIN_MESSAGE_MAP(CAddKeyboard, CMacroDialog)
  ON_BN_CLICKED(kIdKeyButton, &CAddKeyboard::OnKeyButton)
  ON_COMMAND(kIdFocusKey, &CAddKeyboard::OnFocusKeyEdit)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CAddKeyboard::CAddKeyboard() : CMacroDialog(IDD, nullptr) {
  g_pAddKeyboard = this;
}

CAddKeyboard::~CAddKeyboard() {
  if (g_pAddKeyboard == this) g_pAddKeyboard = nullptr;
  m_font.DeleteObject();
}

void CAddKeyboard::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, kIdKeyEdit, m_editKey);
  DDX_Control(pDX, IDC_ITEM_DELAY_EDIT, m_editDelay);
  DDX_Control(pDX, kIdKeyButton, m_btnKey);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

void CAddKeyboard::OnRawKey(const RAWKEYBOARD* pKeyboard) {
  if (!pKeyboard || !m_hWnd || CWnd::GetForegroundWindow() != this) return;
  const UINT nMsg = pKeyboard->Message;
  const BOOL bPress = nMsg == WM_KEYDOWN || nMsg == WM_SYSKEYDOWN;
  const BOOL bRelease = nMsg == WM_KEYUP || nMsg == WM_SYSKEYUP;
  if (!bPress && !bRelease) return;
  // While the delay edit has the focus, keys type the delay.
  CWnd* pFocus = CWnd::GetFocus();
  if (pFocus && pFocus->m_hWnd == m_editDelay.m_hWnd) {
    CString str;
    m_editDelay.GetWindowText(str);
    m_nDelay = static_cast<int>(ClampItemDelay(str));
    if (g_AppIni) g_AppIni->KeyDelayTime = static_cast<DWORD>(m_nDelay);
    return;
  }
  HandleKey(pKeyboard->VKey, pKeyboard->Flags, pKeyboard->MakeCode, bPress);
}

void CAddKeyboard::HandleKey(UINT nVk, UINT nFlags, UINT nMakeCode, BOOL bPress) {
  const WORD wVk = static_cast<WORD>(nVk);
  if (m_bPickMode) {
    if (bPress) KeyDown(nVk, nFlags, nMakeCode);
    return;
  }
  auto it = std::find(m_vecHeldKeys.begin(), m_vecHeldKeys.end(), wVk);
  // The first press with no key held starts a new stroke, which replaces the last one.
  if (bPress && m_vecHeldKeys.empty()) m_vecStroke.clear();
  if (!bPress) {
    if (m_vecHeldKeys.empty() && it == m_vecHeldKeys.end()) return;
    if (it != m_vecHeldKeys.end()) {
      m_vecHeldKeys.erase(it);
      KeyUp(nVk, nFlags, nMakeCode);
    } else {
      // Its press was not taken (six keys were held): a press and a release now.
      KeyDown(nVk, nFlags & ~1u, nMakeCode);
      KeyUp(nVk, nFlags, nMakeCode);
    }
    return;
  }
  if (it != m_vecHeldKeys.end() || static_cast<int>(m_vecHeldKeys.size()) >= ADD_KEYBOARD_MAX_HELD) return;
  m_vecHeldKeys.push_back(wVk);
  KeyDown(nVk, nFlags, nMakeCode);
}

void CAddKeyboard::KeyDown(UINT nVk, UINT nFlags, UINT nMakeCode) {
  m_nUsage = static_cast<int>(VkToHidUsage(nVk, nMakeCode, nFlags & 6u));
  m_bKeyDown = TRUE;
  MakeKeyItem();
}

void CAddKeyboard::KeyUp(UINT nVk, UINT nFlags, UINT nMakeCode) {
  if (nVk == 255) return;
  m_nUsage = static_cast<int>(VkToHidUsage(nVk, nMakeCode, (nFlags & 6u) | 1u));
  m_bKeyDown = FALSE;
  if (!m_bPickMode) MakeKeyItem();
}

BOOL CAddKeyboard::MakeKeyItem() {
  const int nRow = m_nUsage ? FindKeyIndexByHidUsage(static_cast<DWORD>(m_nUsage)) : -1;
  if (nRow < 0) return FALSE;
  const KeyCodeInfo& row = g_KeyCodeTable[nRow];
  g_wLastKeyVk = row.usVKey;
  g_wLastKeyScan = row.usScanCode;
  m_item.nType = MACRO_ITEM_KEY;
  m_item.nData1 = static_cast<std::int32_t>(static_cast<DWORD>(row.usScanCode) << 16 | row.usVKey);
  if (m_bPickMode) {
    m_item.nData2 = g_nLastKeyAction;
    if (m_editKey.m_hWnd) m_editKey.SetWindowText(GetKeyNameByHidUsage(static_cast<DWORD>(m_nUsage)));
    return TRUE;
  }
  const int nAction = m_bKeyDown ? MACRO_KEY_DOWN : MACRO_KEY_UP;
  g_nLastKeyAction = nAction;
  m_item = {MACRO_ITEM_KEY, m_item.nData1, nAction, 0};
  m_vecStroke.push_back(m_item);
  if (m_editKey.m_hWnd) {
    const CString str = StrokeText();
    m_editKey.SetWindowText(str);
    m_editKey.SetSel(str.GetLength(), str.GetLength());
  }
  return TRUE;
}

CString CAddKeyboard::StrokeText() const {
  CString str;
  for (const MacroItem& item : m_vecStroke) {
    if (item.nData2 != MACRO_KEY_DOWN) continue;
    if (!str.IsEmpty()) str += u" + ";
    str += GetKeyNameByHidUsage(GetHidUsageByVk(static_cast<DWORD>(item.nData1)));
  }
  return str;
}

BOOL CAddKeyboard::CommitStroke() {
  // A key still held when OK is clicked is let go in the macro too, so the macro never leaves
  // a key down.
  std::vector<MacroItem> items = m_vecStroke;
  std::vector<std::int32_t> down;  // keys pressed and not yet released, in press order
  for (const MacroItem& item : m_vecStroke) {
    auto it = std::find(down.begin(), down.end(), item.nData1);
    if (item.nData2 == MACRO_KEY_DOWN && it == down.end()) down.push_back(item.nData1);
    if (item.nData2 == MACRO_KEY_UP && it != down.end()) down.erase(it);
  }
  for (auto it = down.rbegin(); it != down.rend(); ++it) items.push_back({MACRO_ITEM_KEY, *it, MACRO_KEY_UP, 0});
  if (items.empty() || !g_pMacroItemTarget) return TRUE;
  // Each key item comes with its pause: the stroke goes in whole or not at all.
  if (static_cast<int>(items.size()) * 2 > g_pMacroItemTarget->ItemRoom()) {
    ShowMacroDialogMessage(IDS_MACRO_ITEM_LIMIT);
    return FALSE;
  }
  const MacroItem delay{MACRO_ITEM_DELAY, static_cast<std::int32_t>(KeyDelay()), 0, 0};
  for (const MacroItem& item : items) {
    if (!g_pMacroItemTarget->AddMacroItem(&item)) return FALSE;
    g_pMacroItemTarget->AddMacroItem(&delay);
  }
  m_vecStroke.clear();
  m_vecHeldKeys.clear();
  return TRUE;
}

BOOL CAddKeyboard::EnterPickedKey(int nUsage) {
  const int nRow = nUsage ? FindKeyIndexByHidUsage(static_cast<DWORD>(nUsage)) : -1;
  if (nRow < 0) return FALSE;
  g_wLastKeyVk = g_KeyCodeTable[nRow].usVKey;
  g_wLastKeyScan = g_KeyCodeTable[nRow].usScanCode;
  m_item.nType = MACRO_ITEM_KEY;
  m_item.nData1 = static_cast<std::int32_t>(g_KeyCodeTable[nRow].GetKeyCode());
  m_item.nData2 = g_nLastKeyAction;
  if (m_bPickMode) {
    if (m_editKey.m_hWnd) m_editKey.SetWindowText(GetKeyNameByHidUsage(static_cast<DWORD>(nUsage)));
    return TRUE;
  }
  // The picked key is a stroke of its own.
  m_vecStroke.clear();
  m_vecHeldKeys.clear();
  m_nUsage = nUsage;
  m_bKeyDown = TRUE;
  MakeKeyItem();
  m_nUsage = nUsage;
  m_bKeyDown = FALSE;
  MakeKeyItem();
  return TRUE;
}

BOOL CAddKeyboard::OnInitDialog() {
  CDialogEx::OnInitDialog();
  MakeSkinnedMacroDialog(*this, kBackgroundPng, m_pBackground);
  const LOGFONTW lf = ProgramFont(22);
  m_font.CreateFontIndirect(&lf);
  StyleMacroEdit(m_editKey, m_font);
  StyleMacroEdit(m_editDelay, m_font);
  SetupMacroButton(m_btnOK, m_font, 529, 0, u"OK");
  SetupMacroButton(m_btnCancel, m_font, 529, 0, u"Cancel");
  SetupMacroButton(m_btnKey, m_font, kKeyButtonPng, 0, u"KEY");
  m_nDelay = static_cast<int>(KeyDelay());
  CString str;
  str.Format(u"%d", m_nDelay);
  m_editDelay.SetWindowText(str);
  CString strKeyboard, strMode;
  strKeyboard = LoadText(IDS_MACRO_KEYBOARD);
  if (!m_bPickMode) {
    m_item = {MACRO_ITEM_KEY, static_cast<std::int32_t>(static_cast<DWORD>(g_wLastKeyScan) << 16 | g_wLastKeyVk),
              g_nLastKeyAction, 0};
    strMode = LoadText(IDS_MACRO_ADD);
  } else {
    strMode = LoadText(IDS_EDIT);
    m_editKey.SetWindowText(GetKeyNameByHidUsage(GetHidUsageByVk(static_cast<DWORD>(m_item.nData1))));
    m_editKey.EnableWindow(FALSE);
    g_nLastKeyAction = m_item.nData2;
    m_editDelay.ShowWindow(SW_HIDE);
  }
  m_strTitle = strKeyboard + u" " + strMode;
  PostMessage(WM_COMMAND, kIdFocusKey, 0);
  return FALSE;
}

void CAddKeyboard::OnFocusKeyEdit() { m_editKey.SetFocus(); }

BOOL CAddKeyboard::PreTranslateMessage(MSG* pMsg) {
  // The keys reach the item through raw input; as messages they do nothing to the dialog.
  if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) {
    if (FilterMacroDialogKeys(pMsg) || pMsg->wParam == VK_F4) return TRUE;
    // Typing into the key edit would only mix text into the key name.
    if (pMsg->hwnd == m_editKey.m_hWnd) return TRUE;
  }
  if (pMsg->message == WM_CHAR && pMsg->hwnd == m_editKey.m_hWnd) return TRUE;
  return CDialogEx::PreTranslateMessage(pMsg);
}

void CAddKeyboard::OnOK() {
  CString str;
  if (m_editDelay.m_hWnd && m_editDelay.IsWindowVisible()) {
    m_editDelay.GetWindowText(str);
    const auto v = ParseItemDelay(str);
    if (!v) {
      ShowMacroDialogMessage(IDS_DELAY_RANGE);
      return;
    }
    m_nDelay = static_cast<int>(*v);
    if (g_AppIni) g_AppIni->KeyDelayTime = *v;
  }
  if (m_bPickMode) g_nLastKeyAction = m_item.nData2;
  if (g_AppIni) g_AppIni->Serialize(TRUE);
  // The stroke goes into the macro once, now; when it does not fit the dialog stays open.
  if (!m_bPickMode && !CommitStroke()) return;
  EndDialog(IDOK);
}

void CAddKeyboard::OnKeyButton() {
  CKeyboardAdd picker(this);
  if (picker.DoModal() == IDOK && EnterPickedKey(picker.m_nSelUsage) && m_bPickMode) {
    EndDialog(IDOK);
    return;
  }
  PostMessage(WM_COMMAND, kIdFocusKey, 0);
}

void CAddKeyboard::OnPaint() {
  CPaintDC dc(this);
  MacroDialogPaint paint(*this, dc, m_pBackground);
  CDC& mem = paint.DC();
  DrawMacroLabel(mem, m_strTitle, CRect(30, 30, 394, 63), 22, RGB(255, 255, 255), DT_CENTER);
  CString s;
  if (!m_bPickMode) {
    s = LoadText(IDS_MACRO_DELAY);
    DrawMacroLabel(mem, s, CRect(30, 141, 90, 163), 14, kLabelGrey, DT_CENTER);
    DrawMacroLabel(mem, u"10 ~ 65535", CRect(38, 187, 178, 209), 14, RGB(255, 255, 255), DT_CENTER);
  }
  s = LoadText(IDS_PRESS_KEY);
  DrawMacroLabel(mem, s, CRect(167, 143, 410, 165), 14, kLabelGrey, DT_CENTER);
}

BOOL CAddKeyboard::OnEraseBkgnd(CDC*) { return TRUE; }

