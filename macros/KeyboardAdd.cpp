#include "macros/KeyboardAdd.h"

#include "keys/KeyLabels.h"
#include "macros/MacroDialogFrame.h"
#include "platform/mfc/CDataExchange.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/Texts.h"

std::unique_ptr<KeyboardAddButtonArray> g_KeyboardAddButtons;
std::unique_ptr<std::array<CString, KEYBOARD_ADD_KEY_COUNT>> g_KeyboardAddButtonText;

// Control id, usage, place and size, normal and selected picture of each key (picker order).
const std::array<KeyboardAddKey, KEYBOARD_ADD_KEY_COUNT> g_KeyboardAddKeys = {{
    {1000, 41, 15, 15, 20, 21, 137, 138},  // 0 Esc
    {1001, 58, 80, 15, 20, 21, 137, 138},  // 1 F1
    {1002, 59, 113, 15, 20, 21, 137, 138},  // 2 F2
    {1003, 60, 146, 15, 20, 21, 137, 138},  // 3 F3
    {1004, 61, 179, 15, 20, 21, 137, 138},  // 4 F4
    {1005, 62, 228, 15, 20, 21, 137, 138},  // 5 F5
    {1006, 63, 262, 15, 20, 21, 137, 138},  // 6 F6
    {1007, 64, 295, 15, 20, 21, 137, 138},  // 7 F7
    {1008, 65, 327, 15, 20, 21, 137, 138},  // 8 F8
    {1009, 66, 377, 15, 20, 21, 137, 138},  // 9 F9
    {1010, 67, 410, 15, 20, 21, 137, 138},  // 10 F10
    {1011, 68, 443, 15, 20, 21, 137, 138},  // 11 F11
    {1012, 69, 476, 15, 20, 21, 137, 138},  // 12 F12
    {1068, 70, 518, 15, 20, 21, 137, 138},  // 13 PrintScreen
    {1073, 71, 551, 15, 20, 21, 137, 138},  // 14 ScrollLock
    {1081, 72, 584, 15, 20, 21, 137, 138},  // 15 Pause
    {1020, 53, 15, 55, 20, 21, 137, 138},  // 16 grave
    {1021, 30, 48, 55, 20, 21, 137, 138},  // 17 1
    {1022, 31, 81, 55, 20, 21, 137, 138},  // 18 2
    {1023, 32, 113, 55, 20, 21, 137, 138},  // 19 3
    {1024, 33, 146, 55, 20, 21, 137, 138},  // 20 4
    {1025, 34, 179, 55, 20, 21, 137, 138},  // 21 5
    {1026, 35, 212, 55, 20, 21, 137, 138},  // 22 6
    {1027, 36, 245, 55, 20, 21, 137, 138},  // 23 7
    {1028, 37, 278, 55, 20, 21, 137, 138},  // 24 8
    {1029, 38, 311, 55, 20, 21, 137, 138},  // 25 9
    {1091, 39, 344, 55, 20, 21, 137, 138},  // 26 0
    {1031, 45, 377, 55, 20, 21, 137, 138},  // 27 minus
    {1032, 46, 410, 55, 20, 21, 137, 138},  // 28 equals
    {1033, 42, 443, 55, 53, 21, 151, 162},  // 29 Backspace
    {1013, 73, 518, 55, 20, 21, 137, 138},  // 30 Insert
    {1085, 74, 551, 55, 20, 21, 137, 138},  // 31 Home
    {1076, 75, 584, 55, 20, 21, 137, 138},  // 32 PageUp
    {1082, 83, 625, 55, 20, 21, 137, 138},  // 33 NumLock
    {1014, 84, 658, 55, 20, 21, 137, 138},  // 34 kpslash
    {1096, 85, 691, 55, 20, 21, 137, 138},  // 35 kpstar
    {1097, 86, 725, 55, 20, 21, 137, 138},  // 36 kpminus
    {1034, 43, 15, 89, 37, 21, 160, 172},  // 37 Tab
    {1035, 20, 65, 89, 20, 21, 137, 138},  // 38 Q
    {1036, 26, 97, 89, 20, 21, 137, 138},  // 39 W
    {1037, 8, 130, 89, 20, 21, 137, 138},  // 40 E
    {1038, 21, 163, 89, 20, 21, 137, 138},  // 41 R
    {1039, 23, 196, 89, 20, 21, 137, 138},  // 42 T
    {1061, 28, 229, 89, 20, 21, 137, 138},  // 43 Y
    {1062, 24, 262, 89, 20, 21, 137, 138},  // 44 U
    {1063, 12, 295, 89, 20, 21, 137, 138},  // 45 I
    {1055, 18, 328, 89, 20, 21, 137, 138},  // 46 O
    {1065, 19, 361, 89, 20, 21, 137, 138},  // 47 P
    {1066, 47, 393, 89, 20, 21, 137, 138},  // 48 lbracket
    {1067, 48, 427, 89, 20, 21, 137, 138},  // 49 rbracket
    {1059, 49, 459, 89, 37, 21, 150, 161},  // 50 backslash
    {1060, 76, 518, 89, 20, 21, 137, 138},  // 51 Delete
    {1086, 77, 551, 89, 20, 21, 137, 138},  // 52 End
    {1075, 78, 584, 89, 20, 21, 137, 138},  // 53 PageDown
    {1105, 95, 625, 89, 20, 21, 137, 138},  // 54 kp7
    {1106, 96, 658, 89, 20, 21, 137, 138},  // 55 kp8
    {1107, 97, 691, 89, 20, 21, 137, 138},  // 56 kp9
    {1108, 87, 725, 89, 20, 53, 155, 167},  // 57 kpplus
    {1040, 57, 15, 121, 46, 21, 152, 164},  // 58 CapsLock
    {1041, 4, 73, 121, 20, 21, 137, 138},  // 59 A
    {1042, 22, 106, 121, 20, 21, 137, 138},  // 60 S
    {1043, 7, 139, 121, 20, 21, 137, 138},  // 61 D
    {1044, 9, 172, 121, 20, 21, 137, 138},  // 62 F
    {1045, 10, 204, 121, 20, 21, 137, 138},  // 63 G
    {1052, 11, 238, 121, 20, 21, 137, 138},  // 64 H
    {1053, 13, 270, 121, 20, 21, 137, 138},  // 65 J
    {1054, 14, 303, 121, 20, 21, 137, 138},  // 66 K
    {1064, 15, 336, 121, 20, 21, 137, 138},  // 67 L
    {1056, 51, 369, 121, 20, 21, 137, 138},  // 68 semicolon
    {1092, 52, 402, 121, 20, 21, 137, 138},  // 69 apostrophe
    {1058, 40, 435, 121, 61, 21, 154, 166},  // 70 Enter
    {1102, 92, 625, 121, 20, 21, 137, 138},  // 71 kp4
    {1103, 93, 658, 121, 20, 21, 137, 138},  // 72 kp5
    {1104, 94, 691, 121, 20, 21, 137, 138},  // 73 kp6
    {1046, 225, 15, 154, 62, 21, 157, 169},  // 74 LShift
    {1057, 100, 0, 0, 0, 0, 137, 138},  // 75 ISO
    {1047, 29, 89, 154, 20, 21, 137, 138},  // 76 Z
    {1048, 27, 122, 154, 20, 21, 137, 138},  // 77 X
    {1049, 6, 155, 154, 20, 21, 137, 138},  // 78 C
    {1050, 25, 188, 154, 20, 21, 137, 138},  // 79 V
    {1051, 5, 221, 154, 20, 21, 137, 138},  // 80 B
    {1069, 17, 254, 154, 20, 21, 137, 138},  // 81 N
    {1070, 16, 287, 154, 20, 21, 137, 138},  // 82 M
    {1071, 54, 320, 154, 20, 21, 137, 138},  // 83 comma
    {1072, 55, 353, 154, 20, 21, 137, 138},  // 84 period
    {1093, 56, 386, 154, 20, 21, 137, 138},  // 85 slash
    {1074, 229, 418, 154, 78, 21, 158, 170},  // 86 RShift
    {1087, 82, 551, 154, 20, 21, 137, 138},  // 87 Up
    {1099, 89, 625, 154, 20, 21, 137, 138},  // 88 kp1
    {1100, 90, 658, 154, 20, 21, 137, 138},  // 89 kp2
    {1101, 91, 691, 154, 20, 21, 137, 138},  // 90 kp3
    {1109, 88, 725, 154, 20, 54, 155, 167},  // 91 kpEnter
    {1077, 224, 15, 187, 29, 21, 153, 165},  // 92 LCtrl
    {1078, 227, 57, 187, 28, 21, 153, 165},  // 93 Win
    {1079, 226, 98, 187, 28, 21, 153, 165},  // 94 LAlt
    {1080, 44, 139, 187, 192, 21, 159, 171},  // 95 Space
    {1094, 230, 344, 187, 29, 21, 153, 165},  // 96 RAlt
    {1019, 231, 386, 187, 28, 21, 153, 165},  // 97 FN
    {1083, 101, 427, 187, 28, 21, 153, 165},  // 98 Menu
    {1084, 228, 468, 187, 28, 21, 153, 165},  // 99 RCtrl
    {1089, 80, 518, 187, 20, 21, 137, 138},  // 100 Left
    {1088, 81, 551, 187, 20, 21, 137, 138},  // 101 Down
    {1090, 79, 584, 187, 20, 21, 137, 138},  // 102 Right
    {1098, 98, 625, 187, 53, 21, 156, 168},  // 103 kp0
    {1110, 99, 691, 187, 20, 21, 137, 138},  // 104 kpperiod
}};

namespace {
constexpr UINT kBackgroundPng = 136;  // 758 x 225
constexpr UINT kOkPng = 346, kClosePng = 542;
constexpr int kPickerCx = 758, kPickerCy = 225;
}  // namespace

int FindKeyboardAddKey(UINT nCtrlId) {
  for (int i = 0; i < KEYBOARD_ADD_KEY_COUNT; ++i)
    if (g_KeyboardAddKeys[static_cast<size_t>(i)].nCtrlId == nCtrlId) return i;
  return -1;
}

BEGIN_MESSAGE_MAP(CKeyboardAdd, CMacroDialog)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CKeyboardAdd::CKeyboardAdd(CWnd* pParent) : CMacroDialog(IDD, pParent) {}

CKeyboardAdd::~CKeyboardAdd() = default;

void CKeyboardAdd::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDCANCEL, m_btnClose);
}

BOOL CKeyboardAdd::OnInitDialog() {
  CDialogEx::OnInitDialog();
  ModifyStyle(WS_CAPTION, 0);
  ModifyStyleEx(0, WS_EX_LAYERED);
  SetLayeredWindowAttributes(RGB(0, 0, 0), 0, LWA_COLORKEY);
  if (!m_pBackground) m_pBackground = DecodePngResource(kBackgroundPng);
  // The picker's keys are placed for a 758 x 225 picture; the picture is drawn to that size.
  SetWindowPos(nullptr, 0, 0, kPickerCx, kPickerCy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow(GetParent());

  // The buttons of the process-wide array, bound to this picker while it is open.
  if (!g_KeyboardAddButtons) g_KeyboardAddButtons = std::make_unique<KeyboardAddButtonArray>();
  if (!g_KeyboardAddButtonText) g_KeyboardAddButtonText = std::make_unique<std::array<CString, KEYBOARD_ADD_KEY_COUNT>>();
  for (int i = 0; i < KEYBOARD_ADD_KEY_COUNT; ++i)
    (*g_KeyboardAddButtonText)[static_cast<size_t>(i)] = g_KeyLabelsUs.IsFilled() ? g_KeyLabelsUs[i] : CString();
  const LOGFONTW lfKey = ProgramFont(12);
  for (int i = 0; i < KEYBOARD_ADD_KEY_COUNT; ++i) {
    const KeyboardAddKey& k = g_KeyboardAddKeys[static_cast<size_t>(i)];
    CGdipButton& b = (*g_KeyboardAddButtons)[static_cast<size_t>(i)];
    if (b.m_hWnd) b.DestroyWindow();
    b.m_nImageId = k.nImage;
    b.m_nAltImageId = k.nAltImage;
    b.m_bHasAltImage = TRUE;
    const CRect rc(k.x, k.y, k.x + k.cx, k.y + k.cy);
    const DWORD dwStyle = WS_CHILD | BS_PUSHBUTTON | (i == KEYBOARD_ADD_ISO_INDEX ? 0 : WS_VISIBLE);
    b.Create(u"", dwStyle, rc, this, k.nCtrlId);
    b.SetBottomLabel((*g_KeyboardAddButtonText)[static_cast<size_t>(i)], lfKey, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                     RGB(255, 255, 255));
  }
  m_btnOK.m_nImageId = kOkPng;
  m_btnOK.SetCaptionFormat(LoadText(IDS_OK), DT_CENTER | DT_VCENTER | DT_SINGLELINE, RGB(255, 255, 255));
  m_btnOK.MoveWindow(607, 380, 63, 24);
  m_btnClose.m_nImageId = kClosePng;
  m_btnClose.MoveWindow(733, 6, 20, 20);
  return TRUE;
}

BOOL CKeyboardAdd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nId = LOWORD(wParam);
  const int nKey = FindKeyboardAddKey(nId);
  if (nKey >= 0 && HIWORD(wParam) == BN_CLICKED) {
    m_nSelUsage = g_KeyboardAddKeys[static_cast<size_t>(nKey)].byUsage;
    if (nId == 1079) SetFocus();  // left Alt would otherwise leave the focus in the menu mode
    PostMessage(WM_COMMAND, IDOK, 0);
    return TRUE;
  }
  return CDialogEx::OnCommand(wParam, lParam);
}

BOOL CKeyboardAdd::PreTranslateMessage(MSG* pMsg) {
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) &&
      (pMsg->wParam == VK_SPACE || pMsg->wParam == VK_F1 || FilterMacroDialogKeys(pMsg)))
    return TRUE;
  return CDialogEx::PreTranslateMessage(pMsg);
}

void CKeyboardAdd::OnPaint() {
  CPaintDC dc(this);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&dc, kPickerCx, kPickerCy);
  CBitmap* pOld = mem.SelectObject(&bitmap);
  mem.FillSolidRect(0, 0, kPickerCx, kPickerCy, RGB(0, 0, 0));
  if (m_pBackground) {
    Gdiplus::Graphics g(mem.m_hDC);
    g.DrawImage(m_pBackground, 0, 0, kPickerCx, kPickerCy);
  }
  dc.BitBlt(0, 0, kPickerCx, kPickerCy, &mem, 0, 0, SRCCOPY);
  mem.SelectObject(pOld);
}

BOOL CKeyboardAdd::OnEraseBkgnd(CDC*) { return TRUE; }

void CKeyboardAdd::OnDestroy() {
  if (g_KeyboardAddButtons)
    for (CGdipButton& b : *g_KeyboardAddButtons)
      if (b.m_hWnd) b.DestroyWindow();
  CDialogEx::OnDestroy();
}
