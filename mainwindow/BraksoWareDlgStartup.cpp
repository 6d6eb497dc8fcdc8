// The main window's start-up: the skin, every control in its place and look, the six hidden
// pages, the two colour pickers, the English texts, the "/hide" request, the profile list,
// hot-plug notifications and the first look at the USB bus, which decides what runs next.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/MainWindowGlobals.h"
#include "mainwindow/Setting.h"
#include "mainwindow/AssignWnd.h"
#include "mainwindow/KeyboardSelect.h"
#include "mainwindow/PollingrateDlg.h"
#include "keys/KeyLabels.h"
#include "mainwindow/FrontLed.h"
#include "mainwindow/MacroDlg.h"
#include "platform/win32/user/DisplayMonitors.h"
#include "platform/desktop/NotifyIcon.h"
#include "platform/hid/DeviceNotification.h"
#include "platform/hid/Hid.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "platform/mfc/AppProfile.h"
#include "platform/mfc/CWinApp.h"
#include "platform/win32/kernel/GlobalMemory.h"
#include "platform/win32/files/Resources.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/TextProgressCtrl.h"
#include "ui/ProgramFont.h"
#include "ui/ProgramColours.h"
#include "ui/Texts.h"

namespace {

constexpr UINT kSkinPng = 419;
constexpr Gdiplus::ARGB kOpaqueBlack = 0xFF000000;
constexpr UINT kWindowStyleNoCaption = 0xFF3FFFFFu;  // WS_CAPTION off, the rest kept
constexpr char16_t kProfileSection[] = u"Tandrel Vrel";
constexpr UINT kShowReasonHide = 2;  // WM_SHOWWINDOW lParam of "/hide" and of the matching show
constexpr UINT kReopenAtStartMs = 100;
constexpr UINT kSwInfoDelayMs = 1000;
constexpr UINT kColorTableStatic = 1007;
constexpr int kSkinWidth = 1500, kSkinHeight = 960;  // used only when the skin cannot be read
constexpr COLORREF kProfileListBack = 0x1D191A;
constexpr COLORREF kProfileListTextBack = 0xFFFFFF;
constexpr LONG kProfileListFontHeight = 22;
constexpr COLORREF kProgressBar = 0x7F4E1F;
constexpr COLORREF kProgressBack = 0x171717;
constexpr COLORREF kHexagonInitial = 0x00FF00;
constexpr COLORREF kHexagonBackground = 0xEFEEEE;
constexpr UINT kHexagonBackgroundPng = 349;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kPairGrey = 0x676767;  // the not-selected member of a pair
constexpr COLORREF kTextGrey = 0x6C6262;  // the captions the language texts set
constexpr UINT kCentredLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE;  // 37
constexpr UINT kLeftLine = DT_VCENTER | DT_SINGLELINE;                 // 0x24
constexpr int kLightingLabelIndent = 20;
constexpr COLORREF kSidebar = RGB(0x14, 0x13, 0x17);  // the skin's sidebar under the page buttons

constexpr LONG kCaptionHeight = 24;
constexpr LONG kRateCaptionHeight = 32;

// How start-up labels a button.
enum class Look : unsigned char {
  Plain,     // image only
  Caption,   // label over the whole button, 24-pixel "Noto Sans"
  Lighting,  // label through SetLabel, indented, left-aligned
  Rate,      // label in 32-pixel bold
};

// x below 0 counts from the right edge of the skin.
struct ButtonSpec {
  UINT id;
  UINT image;
  UINT altImage;  // 0: one look
  int x, y, cx, cy;
  Look look;
  UINT stringId;  // the caption; 0: none
  COLORREF colour;
};

constexpr int FromRight(int offset) { return -offset; }

// Every owner-drawn button of the window with its images, place, size and start-up caption.
constexpr auto kButtons = std::to_array<ButtonSpec>({
    // Frame.
    {2, 542, 0, FromRight(30), 10, 20, 20, Look::Plain, 0, kWhite},
    {1103, 543, 0, FromRight(60), 10, 20, 20, Look::Plain, 0, kWhite},
    {1132, 548, 0, 10, 10, 20, 20, Look::Plain, 0, kWhite},
    // Page column.
    {1081, 446, 444, 30, 381, 284, 47, Look::Caption, 332, kPairGrey},
    {1004, 423, 421, 30, 428, 284, 46, Look::Caption, 283, kPairGrey},
    {1005, 426, 424, 30, 474, 284, 46, Look::Caption, 256, kPairGrey},
    {1003, 429, 427, 30, 520, 284, 46, Look::Caption, 284, kPairGrey},
    {1080, 449, 447, 30, 566, 284, 46, Look::Caption, 355, kPairGrey},
    // On-board profiles.
    {1000, 314, 431, 32, 580, 83, 31, Look::Caption, IDS_CAPTION_PROFILE_1, kWhite},
    {1001, 314, 431, 119, 580, 83, 31, Look::Caption, IDS_CAPTION_PROFILE_2, kWhite},
    {1002, 314, 431, 206, 580, 83, 31, Look::Caption, IDS_CAPTION_PROFILE_3, kWhite},
    // Close, reset and default buttons; Default sits where Cancel does (one shows at a time).
    {1, 433, 0, 1344, 825, 111, 35, Look::Caption, 375, kWhite},
    {1037, 433, 0, 1100, 825, 111, 35, Look::Caption, 294, kWhite},
    {1131, 433, 0, 1344, 825, 111, 35, Look::Caption, 259, kWhite},
    {1009, 306, 0, 73, 800, 198, 50, Look::Caption, 282, kWhite},
    {1006, 346, 0, 589, 600, 58, 27, Look::Caption, IDS_CAPTION_APPLY, kWhite},
    // Layout and key count.
    {1025, 311, 312, 442, 52, 73, 18, Look::Caption, IDS_CAPTION_ANSI, kPairGrey},
    {1026, 311, 312, 521, 52, 73, 18, Look::Caption, IDS_CAPTION_ISO, kPairGrey},
    {1027, 311, 312, 600, 52, 73, 18, Look::Caption, IDS_CAPTION_KR, kPairGrey},
    {1044, 311, 312, 600, 52, 73, 18, Look::Caption, IDS_CAPTION_KEY, kPairGrey},
    {1036, 307, 308, 650, 52, 18, 18, Look::Plain, 0, kWhite},
    // Colour page tools.
    {1018, 317, 318, 817, 176, 119, 31, Look::Caption, IDS_CAPTION_COLOR_LAYER, kPairGrey},
    {1019, 317, 318, 936, 176, 119, 31, Look::Caption, IDS_CAPTION_MASK_LAYER, kPairGrey},
    {1023, 309, 310, 311, 170, 38, 34, Look::Caption, IDS_CAPTION_F, kWhite},
    {1024, 309, 310, 349, 170, 38, 34, Look::Caption, IDS_CAPTION_B, kPairGrey},
    {1041, 314, 315, 310, 564, 83, 31, Look::Caption, IDS_CAPTION_FRONT_LED, kPairGrey},
    {1039, 314, 315, 390, 564, 83, 31, Look::Caption, IDS_CAPTION_SYNC_ON, kPairGrey},
    {1040, 314, 315, 473, 564, 83, 31, Look::Caption, IDS_CAPTION_SYNC_OFF, kPairGrey},
    {1008, 314, 0, 310, 467, 83, 31, Look::Caption, IDS_CAPTION_ALL, kPairGrey},
    {1033, 314, 0, 865, 180, 57, 30, Look::Caption, IDS_CAPTION_CHECK_ALL, kPairGrey},
    {1034, 314, 0, 805, 180, 57, 30, Look::Caption, IDS_CAPTION_SET_NUM, kPairGrey},
    {1035, 314, 0, 745, 180, 57, 30, Look::Caption, IDS_CAPTION_TESTSTART, kPairGrey},
    {1028, 314, 315, 70, 468, 83, 31, Look::Caption, 325, kWhite},
    {1029, 314, 315, 153, 468, 83, 31, Look::Caption, 326, kPairGrey},
    {1030, 314, 315, 30, 428, 80, 24, Look::Caption, IDS_CAPTION_LOAD, kWhite},
    // Lighting effects.
    {1021, 555, 556, 355, 560, 190, 40, Look::Lighting, IDS_CAPTION_LED, kWhite},
    {1043, 569, 570, 557, 560, 190, 40, Look::Lighting, IDS_CAPTION_SIDE_LED, kWhite},
    {1016, 474, 476, 783, 560, 170, 40, Look::Lighting, IDS_CAPTION_RGB_EFFECT, kWhite},
    {1017, 439, 477, 965, 560, 170, 40, Look::Lighting, IDS_CAPTION_STATIC_LED, kWhite},
    {1015, 474, 476, 783, 648, 170, 40, Look::Lighting, IDS_CAPTION_REACTION_EFFECT, kWhite},
    {1045, 474, 476, 965, 648, 170, 40, Look::Lighting, IDS_STATIC_PRESET, kWhite},
    {1020, 439, 477, 783, 735, 170, 40, Look::Lighting, IDS_CAPTION_GAME_MODE, kWhite},
    {1063, 567, 568, 965, 735, 170, 40, Look::Lighting, IDS_CAPTION_BREATH, kWhite},
    {1046, 439, 439, 783, 735, 170, 40, Look::Lighting, IDS_CAPTION_CLEAR_ALL, kWhite},
    {1031, 314, 0, 965, 735, 170, 40, Look::Caption, IDS_CAPTION_BOTTOM_LED, kWhite},
    // Knob menu and polling rate.
    {1065, 439, 0, 1123, 840, 160, 40, Look::Caption, IDS_CAPTION_WHEEL, kWhite},
    {1059, 467, 465, 409, 274, 328, 61, Look::Rate, IDS_CAPTION_1000_HZ, kPairGrey},
    {1060, 467, 465, 409, 385, 328, 61, Look::Rate, IDS_CAPTION_2000_HZ, kPairGrey},
    {1061, 467, 465, 409, 496, 328, 61, Look::Rate, IDS_CAPTION_4000_HZ, kPairGrey},
    {1062, 467, 465, 409, 607, 328, 61, Look::Rate, IDS_CAPTION_8000_HZ, kPairGrey},
    // Knob functions (first, middle, last of their group).
    {1138, 498, 503, 355, 560, 240, 40, Look::Caption, 335, kTextGrey},
    {1139, 497, 502, 355, 600, 240, 40, Look::Caption, 336, kTextGrey},
    {1140, 497, 502, 355, 640, 240, 40, Look::Caption, 337, kTextGrey},
    {1141, 497, 502, 355, 680, 240, 40, Look::Caption, 338, kTextGrey},
    {1142, 496, 501, 355, 720, 240, 40, Look::Caption, 339, kTextGrey},
    // Palette categories; their captions come with the language texts.
    {1107, 498, 503, 355, 560, 240, 40, Look::Plain, 0, kTextGrey},
    {1106, 497, 502, 355, 600, 240, 40, Look::Plain, 0, kTextGrey},
    {1108, 497, 502, 355, 640, 240, 40, Look::Plain, 0, kTextGrey},
    {1109, 497, 502, 355, 680, 240, 40, Look::Plain, 0, kTextGrey},
    {1110, 496, 501, 355, 720, 240, 40, Look::Plain, 0, kTextGrey},
    // Palette functions: the macro group (1121 and 1122 share the first place) ...
    {1121, 520, 521, 615, 560, 190, 40, Look::Plain, 0, kTextGrey},
    {1122, 520, 521, 615, 560, 190, 40, Look::Plain, 0, kTextGrey},
    {1123, 518, 519, 615, 600, 190, 40, Look::Plain, 0, kTextGrey},
    {1124, 518, 519, 615, 640, 190, 40, Look::Plain, 0, kTextGrey},
    {1125, 518, 519, 615, 680, 190, 40, Look::Plain, 0, kTextGrey},
    {1126, 518, 519, 615, 720, 190, 40, Look::Plain, 0, kTextGrey},
    {1127, 518, 519, 615, 760, 190, 40, Look::Plain, 0, kTextGrey},
    {1128, 516, 517, 615, 800, 190, 40, Look::Plain, 0, kTextGrey},
    // ... the multimedia group ...
    {1111, 520, 521, 615, 560, 190, 40, Look::Plain, 0, kTextGrey},
    {1112, 518, 519, 615, 600, 190, 40, Look::Plain, 0, kTextGrey},
    {1113, 518, 519, 615, 640, 190, 40, Look::Plain, 0, kTextGrey},
    {1114, 518, 519, 615, 680, 190, 40, Look::Plain, 0, kTextGrey},
    {1115, 518, 519, 615, 720, 190, 40, Look::Plain, 0, kTextGrey},
    {1130, 518, 519, 615, 760, 190, 40, Look::Plain, 0, kTextGrey},
    {1129, 516, 517, 615, 800, 190, 40, Look::Plain, 0, kTextGrey},
    // ... and the mouse group.
    {1116, 520, 521, 615, 560, 190, 40, Look::Plain, 0, kTextGrey},
    {1117, 518, 519, 615, 600, 190, 40, Look::Plain, 0, kTextGrey},
    {1118, 518, 519, 615, 640, 190, 40, Look::Plain, 0, kTextGrey},
    {1119, 518, 519, 615, 680, 190, 40, Look::Plain, 0, kTextGrey},
    {1120, 516, 517, 615, 720, 190, 40, Look::Plain, 0, kTextGrey},
    // Profile tools: only Add shows; the others stay hidden.
    {1069, 494, 0, 239, 90, 30, 20, Look::Plain, 0, kWhite},
    {1068, 495, 0, 274, 90, 30, 20, Look::Plain, 0, kWhite},
    {1071, 306, 0, 338, 90, 30, 20, Look::Caption, 340, kWhite},
    {1073, 306, 0, 60, 112, 30, 20, Look::Caption, 346, kWhite},
    {1072, 306, 0, 92, 112, 30, 20, Look::Caption, 345, kWhite},
    {1067, 306, 0, 124, 112, 30, 20, Look::Plain, 0, kWhite},
    {1070, 306, 0, 60, 134, 30, 20, Look::Caption, 343, kWhite},
    {1074, 306, 0, 92, 134, 30, 20, Look::Caption, 347, kWhite},
    {1075, 306, 0, 124, 134, 30, 20, Look::Caption, 348, kWhite},
    {1076, 307, 308, 60, 845, 18, 18, Look::Plain, 0, kWhite},
});

// The controls that stay visible after start-up; the pages show the rest.
constexpr auto kVisibleAtStart = std::to_array<UINT>({2, 1103, 1132, 1004, 1005, 1003, 1081, 1080, 1009, 1068, 1136});

struct SliderSpec {
  UINT id;
  int x, y;
  int min, max;
};
constexpr int kSliderW = 190, kSliderH = 40;
constexpr auto kSliders = std::to_array<SliderSpec>({
    {1011, 355, 648, 0, 32},   // LED brightness
    {1032, 557, 648, 0, 64},   // side LED brightness
    {1013, 355, 735, 0, 7},    // LED speed
    {1042, 557, 735, 0, 7},    // side LED speed
    {1038, 557, 918, 0, 256},  // the second value of LED command 20
});

// The language texts: each button's string; grey unless marked white.
struct TextSpec {
  UINT id;
  UINT stringId;
  COLORREF colour;
};
constexpr auto kLanguageTexts = std::to_array<TextSpec>({
    {1081, 332, kTextGrey}, {1004, 283, kTextGrey}, {1005, 256, kTextGrey}, {1003, 284, kTextGrey},
    {1080, 355, kTextGrey}, {1037, 294, kWhite},    {1, 375, kWhite},       {1009, 282, kWhite},
    {1107, 390, kTextGrey}, {1106, 120, kTextGrey}, {1108, 122, kTextGrey}, {1109, 121, kTextGrey},
    {1110, 143, kTextGrey}, {1121, 236, kTextGrey}, {1111, 130, kTextGrey}, {1112, 125, kTextGrey},
    {1113, 123, kTextGrey}, {1114, 124, kTextGrey}, {1115, 126, kTextGrey}, {1130, 354, kTextGrey},
    {1129, 127, kTextGrey}, {1116, 131, kTextGrey}, {1117, 132, kTextGrey}, {1118, 134, kTextGrey},
    {1119, 133, kTextGrey}, {1120, 135, kTextGrey}, {1138, 335, kTextGrey}, {1139, 336, kTextGrey},
    {1140, 337, kTextGrey}, {1141, 338, kTextGrey}, {1142, 339, kTextGrey},
});

// The interface-path tails of the keyboard's eight collections, filled with its ids.
constexpr auto kDevicePathFormats = std::to_array<const char16_t*>({
    u"VID_%04X&PID_%04X&MI_00",
    u"VID_%04X&PID_%04X&MI_01&COL01",
    u"VID_%04X&PID_%04X&MI_01&COL02",
    u"VID_%04X&PID_%04X&MI_01&COL03",
    u"VID_%04X&PID_%04X&MI_01&COL04",
    u"VID_%04X&PID_%04X&MI_02&COL01",
    u"VID_%04X&PID_%04X&MI_02&COL02",
    u"VID_%04X&PID_%04X&MI_03",
});

// A caption keeps its font unless it would run past the button's edges; then the font shrinks
// until the caption fits (a few pixels of margin each side).
LOGFONTW FittedFont(CWnd& button, const CString& text, LOGFONTW lf, int nIndent = 0) {
  constexpr LONG kSmallestHeight = 12;
  constexpr int kMargin = 6;
  CRect rc;
  button.GetClientRect(&rc);
  rc.left += nIndent;
  CClientDC screen(&button);
  CDC dc;
  dc.CreateCompatibleDC(&screen);
  for (; lf.lfHeight > kSmallestHeight; --lf.lfHeight) {
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    const CSize size = dc.GetTextExtent(text);
    dc.SelectObject(old);
    if (size.cx <= rc.Width() - 2 * kMargin) break;
  }
  return lf;
}

// The owner-drawn button bound to control nId, if any.
CGdipButton* SkinButton(const CBraksoWareDlg& dlg, UINT nId) {
  return dynamic_cast<CGdipButton*>(CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, static_cast<int>(nId))));
}

void StartTimerOrWarn(CBraksoWareDlg& dlg, UINT_PTR nId, UINT nElapse) {
  if (dlg.SetTimer(nId, nElapse, nullptr) == 0) AfxMessageBox(LoadText(IDS_TIMER_FAILED), MB_OK);
}

// The skin, and the window at the skin's size, centred in the work area as the launcher is.
void PlaceOnSkin(CBraksoWareDlg& dlg) {
  if (!dlg.m_pSkin) dlg.m_pSkin = DecodePngResource(kSkinPng);
  if (dlg.m_pSkin && !dlg.m_hSkin) dlg.m_pSkin->GetHBITMAP(Gdiplus::Color(kOpaqueBlack), &dlg.m_hSkin);
  const int width = dlg.m_pSkin ? static_cast<int>(dlg.m_pSkin->GetWidth()) : kSkinWidth;
  const int height = dlg.m_pSkin ? static_cast<int>(dlg.m_pSkin->GetHeight()) : kSkinHeight;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  int x = work.right - width / 2 - (work.right - work.left) / 2;
  int y = work.bottom - height / 2 - (work.bottom - work.top) / 2;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  dlg.SetWindowPos(dlg.m_bTopmost ? &CWnd::wndTopMost : &CWnd::wndTop, x, y, width, height, 0);
}

void SetUpButtons(CBraksoWareDlg& dlg) {
  CRect client;
  dlg.GetClientRect(&client);
  const int width = client.Width();
  const LOGFONTW caption = ProgramFont(kCaptionHeight, FW_NORMAL);
  const LOGFONTW rate = ProgramFont(kRateCaptionHeight, FW_BOLD);
  for (const ButtonSpec& place : kButtons) {
    CGdipButton* button = SkinButton(dlg, place.id);
    if (!button) continue;
    button->m_nImageId = place.image;
    if (place.altImage != 0) {
      button->m_nAltImageId = place.altImage;
      button->m_bHasAltImage = TRUE;
    }
    const int x = place.x < 0 ? width + place.x : place.x;
    button->SetWindowPos(nullptr, x, place.y, place.cx, place.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    const CString text = place.stringId != 0 ? LoadText(place.stringId) : CString();
    switch (place.look) {
      case Look::Plain:
        break;
      case Look::Caption:
      case Look::Rate:
        button->m_strLabel = text;
        button->m_lfLabel = FittedFont(*button, text, place.look == Look::Rate ? rate : caption);
        button->m_rcLabel = CRect(0, 0, 0, 0);
        button->m_nTextFormat = kCentredLine;
        button->m_crCaption = place.colour;
        button->Invalidate();
        break;
      case Look::Lighting: {
        CRect rc(0, 0, place.cx, place.cy);
        rc.left += kLightingLabelIndent;
        button->SetLabel(text, rc, FittedFont(*button, text, caption, kLightingLabelIndent), kLeftLine, place.colour);
        break;
      }
    }
  }
  // Without the keyboard (and while it is read) the page buttons, Reset and Add do nothing: they
  // look faded then. The shown page's button, disabled as well, keeps its selected look.
  for (UINT nId : {IDC_PAGE_ASSIGN, IDC_PAGE_COLOR, IDC_PAGE_MACRO, IDC_PAGE_POLLING, IDC_PAGE_SETTING, IDC_RESET,
                   IDC_PROFILE_ADD}) {
    if (CGdipButton* button = SkinButton(dlg, nId)) {
      button->m_bFadeWhenDisabled = TRUE;
      button->m_crDisabledFade = kSidebar;
    }
  }
}

void SetUpProfileList(CBraksoWareDlg& dlg) {
  CListCtrl& list = dlg.m_listProfile;
  list.SetWindowPos(nullptr, 40, 120, 263, 135, SWP_NOZORDER | SWP_NOACTIVATE);
  list.InsertColumn(0, u"", LVCFMT_LEFT, 240);
  list.InsertColumn(1, u"", LVCFMT_LEFT, 20);
  list.SetBkColor(kProfileListBack);
  list.SetTextBkColor(kProfileListTextBack);
  const LOGFONTW lf = ProgramFont(kProfileListFontHeight, FW_BOLD);
  dlg.m_fontProfileList.DeleteObject();
  dlg.m_fontProfileList.CreateFontIndirect(&lf);
  list.SetFont(&dlg.m_fontProfileList);
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_BORDERSELECT);
}

void SetUpProgressAndSliders(CBraksoWareDlg& dlg) {
  CTextProgressCtrl& bar = dlg.m_progressReadBack;
  bar.SetWindowPos(nullptr, 384, 618, 1011, 10, SWP_NOZORDER | SWP_NOACTIVATE);
  bar.SendMessage(PBM_SETBARCOLOR, 0, kProgressBar);
  bar.SendMessage(CCM_SETBKCOLOR, 0, kProgressBack);
  bar.SendMessage(WM_TPC_SETTEXTCOLOR, 0, kWhite);
  bar.SendMessage(WM_TPC_SETBARTEXTCOLOR, 0, kProgressBack);
  bar.SendMessage(PBM_SETRANGE32, 0, 100);
  bar.SendMessage(PBM_SETPOS, 0, 0);

  for (const SliderSpec& place : kSliders) {
    auto* slider = dynamic_cast<CBitmapSlider*>(CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, place.id)));
    if (!slider) continue;
    slider->SetWindowPos(nullptr, place.x, place.y, kSliderW, kSliderH, SWP_NOZORDER | SWP_NOACTIVATE);
    slider->m_nMin = place.min;
    slider->m_nMax = place.max;
    slider->LoadChannelImages();
    slider->LoadThumbImages();
  }
}

void HideAllButStartControls(CBraksoWareDlg& dlg) {
  for (HWND child = ::GetWindow(dlg.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
    const bool keep = std::find(kVisibleAtStart.begin(), kVisibleAtStart.end(), id) != kVisibleAtStart.end();
    ::ShowWindow(child, keep ? SW_SHOW : SW_HIDE);
  }
}

// Creates a page from its template as a child of the main window, hidden.
// What a page shows where it draws nothing of its own: the window's dark panel colour.
constexpr COLORREF kPageBackground = kProgramBackground;

template <class Page>
Page* CreatePage(CBraksoWareDlg& dlg, const CRect* pPlace) {
  auto* page = new Page(&dlg);
  page->SetBackgroundColor(kPageBackground, FALSE);
  page->Create(Page::IDD, &dlg);
  if (pPlace)
    page->SetWindowPos(nullptr, pPlace->left, pPlace->top, pPlace->Width(), pPlace->Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
  page->ShowWindow(SW_HIDE);
  return page;
}

void CreatePages(CBraksoWareDlg& dlg) {
  const CRect picture(394, 100, 394 + 1010, 100 + 327);
  const CRect picker(615, 561, 615 + 614, 561 + 199);
  const CRect lower(335, 530, 335 + 1140, 530 + 350);
  g_pFrontLed = CreatePage<CFrontLed>(dlg, &picture);
  g_pAssignWnd = CreatePage<CAssignWnd>(dlg, &picture);
  g_pKeyboardSelect = CreatePage<CKeyboardSelect>(dlg, &picker);
  g_pMacroDlg = CreatePage<CMacroDlg>(dlg, &lower);
  g_pSetting = CreatePage<CSetting>(dlg, &lower);
  g_pPollingrateDlg = CreatePage<CPollingrateDlg>(dlg, &lower);
}

void CreateColourPickers(CBraksoWareDlg& dlg) {
  const CRect place(1222, 560, 1429, 717);
  CWnd* table = dlg.GetDlgItem(kColorTableStatic);
  if (table) {
    table->SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    table->ShowWindow(SW_HIDE);
  }
  RECT hexagon = place;
  dlg.m_hexColor.Create(AfxGetInstanceHandle(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, &hexagon, dlg.m_hWnd,
                        IDC_COLOR_HEXAGON, kHexagonInitial, 0);
  if (table && dlg.m_hexColor.m_hWnd)
    ::SetWindowPos(dlg.m_hexColor.m_hWnd, table->m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  dlg.m_hexColor.m_nPngId = kHexagonBackgroundPng;
  dlg.m_hexColor.m_crBackground = kHexagonBackground;
  dlg.m_hexColor.DeleteToolTip();
  if (dlg.m_hexColor.m_hWnd) ::ShowWindow(dlg.m_hexColor.m_hWnd, SW_HIDE);

  dlg.m_wndSpectrum.LoadImages();
  dlg.m_wndSpectrum.Create(nullptr, u"Spectrum", WS_CHILD, CRect(1222, 560, 1429, 700), &dlg, IDC_SPECTRUM);
  dlg.m_wndSpectrum.m_nNotifyMessage = WM_SPECTRUM_PICK;
}

// The first look at the bus: the boot loader resumes an interrupted update; the keyboard is
// opened by timer 104; with neither, timer 102 checks for a newer program.
void ProbeAtStart(CBraksoWareDlg& dlg) {
  const WORD bootLoader[2] = {dlg.m_usBootVID, dlg.m_usBootPID};
  const WORD keyboard[2] = {dlg.m_usKbdVID, dlg.m_usKbdPID};
  if (IsDevicePresent(bootLoader)) {
    dlg.m_bFwResumePosted = TRUE;
    dlg.PostMessage(WM_COMMAND, ID_TRAY_FWUPDATE, 0);
    return;
  }
  if (IsDevicePresent(keyboard)) {
    dlg.m_bConnected = 1;
    for (std::size_t i = 0; i < kDevicePathFormats.size(); ++i)
      dlg.m_strDevPath[i].Format(kDevicePathFormats[i], dlg.m_usKbdVID, dlg.m_usKbdPID);
    dlg.EnableControls(FALSE);
    StartTimerOrWarn(dlg, IDT_DEVICE_OPEN, kReopenAtStartMs);
    return;
  }
  dlg.EnableControls(dlg.m_bConnected);
  StartTimerOrWarn(dlg, IDT_SW_INFO_CHECK, kSwInfoDelayMs);
}

}  // namespace

BOOL CBraksoWareDlg::OnInitDialog() {
  // 1. Borderless; the command object talks to the keyboard.
  CDialogEx::OnInitDialog();
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(GetStyle() & kWindowStyleNoCaption));
  m_DeviceUpdate.m_usVID = m_usKbdVID;
  m_DeviceUpdate.m_usPID = m_usKbdPID;
  m_DeviceUpdate.m_bIdsSet = 1;

  // 2. The About entry at the end of the window menu (Alt+Space); OnSysCommand opens the box.
  if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
    const CString strAbout = LoadText(IDS_ABOUT_ITEM);  // "Information(&A)..."
    if (!strAbout.IsEmpty()) {
      pSysMenu->AppendMenu(MF_SEPARATOR);
      pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAbout);
    }
  }

  // 3. The assignment texts name keys by the mouse-extended US legends.
  for (int i = 0; i < ASSIGN_TEXT_KEY_COUNT; ++i) g_AssignTextKeyNames[i] = g_KeyLabelsUsMouse[i];

  // 4.
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  m_bTopmost = static_cast<int>(AppProfileGetInt(kProfileSection, u"Topmost", 0));

  // 5.
  PlaceOnSkin(*this);

  // 6. Buttons, list, progress bar and sliders; only the frame, the page column, Reset, Add
  //    and the profile list stay visible.
  SetUpButtons(*this);
  SetUpProfileList(*this);
  SetUpProgressAndSliders(*this);
  HideAllButStartControls(*this);

  // 7. The pages, hidden until a page switch shows one.
  CreatePages(*this);

  // 8.
  UpdateLanguageTexts();

  // 9.
  CreateColourPickers(*this);

  // 10. "/hide" (exactly) with a tray: the window asks to be hidden and leaves the keyboard to
  //     the first probe below. Without a tray nothing may hide, so "/hide" is ignored.
  const CWinApp* app = AfxGetApp();
  const CString commandLine(app && app->m_lpCmdLine ? app->m_lpCmdLine : u"");
  if (commandLine == u"/hide" && m_bStartHidden == 0 && tv::desktop::IsTrayAvailable()) {
    PostMessage(WM_SHOWWINDOW, FALSE, kShowReasonHide);
    m_bStartHidden = 1;
  } else {
    const WORD keyboard[2] = {m_usKbdVID, m_usKbdPID};
    m_bConnected = IsDevicePresent(keyboard) ? 1 : 0;
    PostMessage(WM_SHOWWINDOW, TRUE, kShowReasonHide);
    ShowWindow(SW_SHOW);
  }

  // 11.
  ListProfiles(AppProfileGetString(u"Path", u"Profile"), TRUE);

  // 12. Hot-plug of HID collections arrives as WM_DEVICECHANGE; OnDestroy ends the
  //     registration.
  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = GUID_DEVINTERFACE_HID;
  m_hDeviceNotify = RegisterDeviceNotificationW(m_hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);

  // 13.
  ProbeAtStart(*this);
  return TRUE;
}

void CBraksoWareDlg::UpdateLanguageTexts() {
  // 1-2. Bold 24-pixel captions, always English.
  const LOGFONTW lf = ProgramFont(kCaptionHeight, FW_BOLD);
  for (const TextSpec& entry : kLanguageTexts) {
    CGdipButton* button = SkinButton(*this, entry.id);
    if (!button) continue;
    button->m_strLabel = LoadText(entry.stringId);
    button->m_lfLabel = FittedFont(*button, button->m_strLabel, lf);
    button->m_rcLabel = CRect(0, 0, 0, 0);
    button->m_nTextFormat = kCentredLine;
    button->m_crCaption = entry.colour;
    button->Invalidate();
  }
  // 3. The macro page and the settings window set theirs.
  if (g_pMacroDlg) g_pMacroDlg->UpdateMacroPageTexts();
  if (g_pSetting) g_pSetting->UpdateLanguageTexts();
  // 4.
  Invalidate();
}
