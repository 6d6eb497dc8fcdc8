#include "assign/Keyboard.h"

#include <algorithm>
#include <cstring>

#include "keys/KeyGeometry.h"
#include "keys/KeyLabels.h"
#include "macros/KeyLookups.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/win32/user/DisplayMonitors.h"
#include "platform/mfc/CWinApp.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/user/WinUser.h"
#include "ui/CustomMessageBox.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/MemCDC.h"
#include "ui/ProgramFont.h"
#include "ui/ProgramColours.h"
#include "ui/ShellKeys.h"
#include "ui/Texts.h"

CKeyboard* g_pKeyboardDlg = nullptr;
std::unique_ptr<CGdipButton[]> g_KeyboardButtons;
std::unique_ptr<CString[]> g_KeyboardButtonText;

const std::array<UINT, KEYBOARD_BUTTON_COUNT> g_auKeyboardButtonIds = {
    1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1068, 1073, 1081,  // 0..15
    1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029, 1091, 1031, 1032, 1033, 1013, 1085,  // 16..31
    1076, 1082, 1014, 1096, 1097, 1034, 1035, 1036, 1037, 1038, 1039, 1061, 1062, 1063, 1055, 1065,  // 32..47
    1066, 1067, 1059, 1060, 1086, 1075, 1105, 1106, 1107, 1108, 1040, 1041, 1042, 1043, 1044, 1045,  // 48..63
    1052, 1053, 1054, 1064, 1056, 1092, 1058, 1102, 1103, 1104, 1046, 1057, 1047, 1048, 1049, 1050,  // 64..79
    1051, 1069, 1070, 1071, 1072, 1093, 1074, 1087, 1099, 1100, 1101, 1109, 1077, 1078, 1079, 1080,  // 80..95
    1094, 1019, 1083, 1084, 1089, 1088, 1090, 1098, 1110, 1111, 1095, 1112, 1113, 1114,              // 96..109
};

namespace {

constexpr DWORD kMessageBoxSettleMs = 1000;
constexpr UINT kFirstButtonId = 1000;
constexpr UINT kLastButtonId = 1114;
constexpr UINT kVkNone = 255;
constexpr COLORREF kCaption = RGB(0xFF, 0xFF, 0xFF);
constexpr UINT kBackgroundPng = 136;
constexpr UINT kKeyPng = 137, kKeyTickedPng = 138;
constexpr UINT kOkPng = 346, kClosePng = 542;
constexpr LONG kCaptionHeight = 13;

// The USB HID usage (keyboard page) of each device key 0..104; 0: the key sends none (FN).
constexpr BYTE kDeviceKeyUsage[KEY_DEVICE_ISO + 1] = {
    0x29, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48,  // 0..15
    0x35, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x2D, 0x2E, 0x2A, 0x49, 0x4A,  // 16..31
    0x4B, 0x53, 0x54, 0x55, 0x56, 0x2B, 0x14, 0x1A, 0x08, 0x15, 0x17, 0x1C, 0x18, 0x0C, 0x12, 0x13,  // 32..47
    0x2F, 0x30, 0x31, 0x4C, 0x4D, 0x4E, 0x5F, 0x60, 0x61, 0x57, 0x39, 0x04, 0x16, 0x07, 0x09, 0x0A,  // 48..63
    0x0B, 0x0D, 0x0E, 0x0F, 0x33, 0x34, 0x28, 0x5C, 0x5D, 0x5E, 0xE1, 0x1D, 0x1B, 0x06, 0x19, 0x05,  // 64..79
    0x11, 0x10, 0x36, 0x37, 0x38, 0xE5, 0x52, 0x59, 0x5A, 0x5B, 0x58, 0xE0, 0xE3, 0xE2, 0x2C, 0xE6,  // 80..95
    0x00, 0x65, 0xE4, 0x50, 0x51, 0x4F, 0x62, 0x63, 0x64,                                            // 96..104
};

// The mouse entries' bits in target byte 0: M-L, M-M, M-R, Scroll Up, Scroll Down.
constexpr BYTE kMouseBits[] = {REMAP_MOUSE_LEFT, REMAP_MOUSE_MIDDLE, REMAP_MOUSE_RIGHT, REMAP_MOUSE_WHEEL_UP,
                               REMAP_MOUSE_WHEEL_DOWN};

// The wider keys' faces (normal, ticked), by device key.
struct KeyFace {
  int nDeviceKey;
  UINT nNormal, nTicked;
};
constexpr KeyFace kWideFaces[] = {
    {29, 151, 162},  {37, 160, 172}, {50, 150, 161}, {57, 155, 167}, {90, 155, 167}, {58, 152, 164},
    {70, 154, 166},  {74, 157, 169}, {85, 158, 170}, {94, 159, 171}, {102, 156, 168}, {91, 153, 165},
    {92, 153, 165},  {93, 153, 165}, {95, 153, 165}, {96, 153, 165}, {97, 153, 165},  {98, 153, 165},
};

int IndexOfId(UINT nID) {
  const auto it = std::find(g_auKeyboardButtonIds.begin(), g_auKeyboardButtonIds.end(), nID);
  return it == g_auKeyboardButtonIds.end() ? -1 : static_cast<int>(it - g_auKeyboardButtonIds.begin());
}

void ShowKeyLimit() {
  if (CloseCustomMessageBox()) Sleep(kMessageBoxSettleMs);
  CCustomMessageBox box;
  box.m_nType = kMessageBoxOk;
  box.m_strMessage = LoadText(IDS_KEY_LIMIT);
  box.DoModal();
}

}  // namespace

void FillKeyboardGlobalSlots(CGlobalObjectSlots& slots) {
  slots.Fill(
      GlobalRow::KeyboardButtons,
      [] {
        g_KeyboardButtons = std::make_unique<CGdipButton[]>(KEYBOARD_BUTTON_COUNT);
        g_KeyboardButtonText = std::make_unique<CString[]>(KEYBOARD_BUTTON_COUNT);
      },
      [] {
        g_KeyboardButtonText.reset();
        g_KeyboardButtons.reset();
      });
}

BOOL KeyboardButtonBit(int nIndex, BYTE& byByte, BYTE& byMask) {
  if (nIndex >= KEY_PICKER_MOUSE_LEFT && nIndex < KEYBOARD_BUTTON_COUNT) {
    byByte = static_cast<BYTE>(REMAP_TARGET_MOUSE_BYTE);
    byMask = kMouseBits[nIndex - KEY_PICKER_MOUSE_LEFT];
    return TRUE;
  }
  return RemapTargetKeyBit(PickerToDeviceIndex(nIndex), byByte, byMask);
}

int KeyboardButtonOfHidUsage(UINT nUsage) {
  if (nUsage == 0) return -1;
  for (int nKey = 0; nKey <= KEY_DEVICE_ISO; ++nKey)
    if (kDeviceKeyUsage[nKey] == nUsage) return DeviceToPickerIndex(nKey);
  return -1;
}

BEGIN_MESSAGE_MAP(CKeyboard, CDialogEx)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_CONTROL_RANGE(BN_CLICKED, kFirstButtonId, kLastButtonId, &CKeyboard::OnKeyButton)
END_MESSAGE_MAP()

CKeyboard::CKeyboard(CWnd* pParent) : CDialogEx(IDD, pParent) { g_pKeyboardDlg = this; }

CKeyboard::~CKeyboard() {
  if (g_pKeyboardDlg == this) g_pKeyboardDlg = nullptr;
}

void CKeyboard::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  if (!g_KeyboardButtons) return;
  for (int i = 0; i < KEYBOARD_BUTTON_COUNT; ++i)
    DDX_Control(pDX, static_cast<int>(g_auKeyboardButtonIds[static_cast<size_t>(i)]), g_KeyboardButtons[i]);
}

BOOL CKeyboard::OnInitDialog() {
  CDialogEx::OnInitDialog();
  ModifyStyle(WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME, 0, SWP_FRAMECHANGED);
  const KeyPictureLayout& layout = LayoutOf(KeyPicture::OnScreen);
  SetWindowPos(nullptr, 0, 0, layout.nWidth, layout.nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  // The buttons: captions from the legends with the mouse entries, places from the geometry.
  if (g_KeyboardButtons && g_KeyboardButtonText) {
    for (int i = 0; i < KEYBOARD_BUTTON_COUNT; ++i) g_KeyboardButtonText[i] = g_KeyLabelsUsMouse[i];
    const LOGFONTW lf = ProgramFont(kCaptionHeight);
    for (int i = 0; i < KEYBOARD_BUTTON_COUNT; ++i) {
      CGdipButton& button = g_KeyboardButtons[i];
      if (!button.GetSafeHwnd()) continue;
      const int nDeviceKey = PickerToDeviceIndex(i);
      UINT nNormal = kKeyPng, nTicked = kKeyTickedPng;
      for (const KeyFace& face : kWideFaces)
        if (face.nDeviceKey == nDeviceKey) nNormal = face.nNormal, nTicked = face.nTicked;
      button.m_nImageId = nNormal;
      button.m_nAltImageId = nTicked;
      button.m_bHasAltImage = TRUE;
      button.m_bCheckBox = TRUE;
      button.m_bChecked = FALSE;
      button.m_bToggled = FALSE;
      bool bPlaced = false;
      for (const PictureKey& key : layout.keys) {
        if (key.nSlot != i) continue;
        // A tall narrow key ("Num Enter") breaks its legend into lines.
        const UINT nFormat = key.rc.height > key.rc.width ? DT_CENTER | DT_WORDBREAK : DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        button.SetBottomLabel(g_KeyboardButtonText[i], lf, nFormat, kCaption);
        button.SetWindowPos(nullptr, key.rc.x, key.rc.y, key.rc.width, key.rc.height, SWP_NOZORDER | SWP_NOACTIVATE);
        bPlaced = true;
      }
      // The "<" key has no place on this keyboard.
      button.ShowWindow(bPlaced ? SW_SHOW : SW_HIDE);
    }
  }
  m_btnOK.m_nImageId = kOkPng;
  m_btnOK.SetCaption(LoadText(IDS_OK));
  m_btnCancel.m_nImageId = kClosePng;

  std::memset(m_abyTarget, 0, sizeof m_abyTarget);
  m_nTicked = 0;

  // Centred on the owner, never beyond the screen's top left.
  CRect rcOwner;
  if (CWnd* pOwner = GetParent())
    pOwner->GetWindowRect(&rcOwner);
  else
    rcOwner = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  const int x = std::max(0, rcOwner.left + (rcOwner.Width() - layout.nWidth) / 2);
  const int y = std::max(0, rcOwner.top + (rcOwner.Height() - layout.nHeight) / 2);
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

BOOL CKeyboard::PreTranslateMessage(MSG* pMsg) {
  // F1 goes on untranslated; Alt, with its code gone, goes on like any other key.
  if (NeutralisePageKeys(pMsg) == PageKey::F1) return FALSE;
  return CDialogEx::PreTranslateMessage(pMsg);
}

int CKeyboard::CountTicked() const {
  if (!g_KeyboardButtons) return 0;
  int n = 0;
  for (int i = 0; i < KEYBOARD_BUTTON_COUNT; ++i)
    if (g_KeyboardButtons[i].m_bChecked) ++n;
  return n;
}

BOOL CKeyboard::ToggleKey(UINT, int nIndex) {
  if (!g_KeyboardButtons || nIndex < 0 || nIndex >= KEYBOARD_BUTTON_COUNT) return FALSE;
  CGdipButton& button = g_KeyboardButtons[nIndex];
  const BOOL bChecked = button.m_bChecked;
  button.SetToggle(bChecked, kCaption);
  button.m_bChecked = bChecked;  // the unticked look clears the check; the ticked one keeps it
  m_nTicked = CountTicked();
  if (m_nTicked <= KEYBOARD_TICK_MAX) return TRUE;
  ShowKeyLimit();
  button.m_bChecked = FALSE;
  button.SetToggle(FALSE, kCaption);
  m_nTicked = CountTicked();
  return FALSE;
}

void CKeyboard::OnKeyButton(UINT nID) {
  const int nIndex = IndexOfId(nID);
  if (nIndex < 0) return;
  if (!ToggleKey(nID, nIndex)) return;
  BYTE byByte = 0, byMask = 0;
  if (!KeyboardButtonBit(nIndex, byByte, byMask)) return;
  if (g_KeyboardButtons[nIndex].m_bChecked)
    m_abyTarget[byByte] |= byMask;
  else
    m_abyTarget[byByte] &= static_cast<BYTE>(~byMask);
}

void CKeyboard::KeyUp(UINT nVk, UINT nScan, UINT nFlags) {
  if (nVk == kVkNone || !g_KeyboardButtons) return;
  const int nIndex = KeyboardButtonOfHidUsage(VkToHidUsage(nVk, nScan, nFlags));
  if (nIndex < 0) return;
  CGdipButton& button = g_KeyboardButtons[nIndex];
  button.m_bChecked = !button.m_bChecked;
  PostMessage(WM_COMMAND, MAKEWPARAM(g_auKeyboardButtonIds[static_cast<size_t>(nIndex)], BN_CLICKED), 0);
}

void CKeyboard::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  CMemCDC mem(&dc, FALSE, rc);
  mem.FillSolidRect(&rc, kProgramBackground);
  Gdiplus::Graphics g(mem.m_hDC);
  DrawPngResource(g, 0, 0, kBackgroundPng);
}

BOOL CKeyboard::OnEraseBkgnd(CDC* pDC) {
  if (m_bBackgroundHanded) return TRUE;
  m_bBackgroundHanded = TRUE;
  CRect rc;
  GetClientRect(&rc);
  CDC dcBack;
  dcBack.CreateCompatibleDC(pDC);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(pDC, rc.Width(), rc.Height());
  CBitmap* pOld = dcBack.SelectObject(&bitmap);
  dcBack.FillSolidRect(&rc, kProgramBackground);
  {
    Gdiplus::Graphics g(dcBack.m_hDC);
    DrawPngResource(g, 0, 0, kBackgroundPng);
  }
  if (g_KeyboardButtons)
    for (int i = 0; i < KEYBOARD_BUTTON_COUNT; ++i)
      if (g_KeyboardButtons[i].GetSafeHwnd()) g_KeyboardButtons[i].CopyParentBackground(&dcBack);
  for (CGdipButton* pButton : {&m_btnOK, &m_btnCancel})
    if (pButton->GetSafeHwnd()) pButton->CopyParentBackground(&dcBack);
  pDC->BitBlt(0, 0, rc.Width(), rc.Height(), &dcBack, 0, 0, SRCCOPY);
  dcBack.SelectObject(pOld);
  return TRUE;
}
