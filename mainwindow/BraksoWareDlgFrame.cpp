// The main window's frame: painting of the skin and its texts, the background hand-off to the
// buttons, closing and hiding under the "Min" setting, the tray commands, Back and Default,
// the knob buttons, the raw-input relays and the small framework forwarders.
//
// No window may become unreachable: the main window hides only into a tray that exists, and
// nothing ends the program (or drops the main window) while the keyboard is being programmed.
#include <array>
#include <cstring>

#include "mainwindow/AboutDlg.h"
#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/AboutDlg.h"
#include "ui/ShellKeys.h"
#include "keys/ProgramSettings.h"
#include "ui/Texts.h"
#include "ui/TrayIcon.h"
#include "mainwindow/MainWindowGlobals.h"
#include "device/ServerSettings.h"
#include "mainwindow/AssignWnd.h"
#include "assign/Keyboard.h"
#include "mainwindow/KeyboardSelect.h"
#include "mainwindow/PaletteLook.h"
#include "mainwindow/FrontLed.h"
#include "mainwindow/MacroDlg.h"
#include "platform/win32/user/DisplayMonitors.h"
#include "platform/desktop/NotifyIcon.h"
#include "platform/desktop/Shell.h"
#include "platform/mfc/AppProfile.h"
#include "platform/mfc/CWinApp.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/files/ProcessInfo.h"
#include "platform/win32/files/Registry.h"
#include "ui/CustomMessageBox.h"
#include "ui/GdiPlusBitmap.h"
#include "profiles/SettingsImages.h"
#include "protocol/FwVersion.h"
#include "res/ResourceIds.h"
#include "ui/ProgramFont.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kHint = 0x0069FF;  // orange
constexpr UINT kCentredLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE;  // 37
constexpr UINT kLeftLine = DT_VCENTER | DT_SINGLELINE;                 // 0x24
constexpr UINT kWrapped = DT_WORDBREAK | DT_VCENTER;                   // 0x14

constexpr UINT kKeyboardPicturePng = 420;
constexpr UINT kConnectedPicturePng = 566;
constexpr UINT kShortBadgePng = 539;
constexpr UINT kLongBadgePng = 540;

// The paint's fonts: the texts, the firmware line, the hover and combination texts.
constexpr LONG kTextFont = 23, kSmallFont = 16, kBigFont = 38;
constexpr DWORD kMessageBoxSettleMs = 20;
// WM_SHOWWINDOW lParam of a request from elsewhere: 4 on close, 2 for "/hide" and show.
constexpr LPARAM kShowReasonClose = 4;
constexpr LPARAM kShowReasonShow = 2;
constexpr char16_t kContactPagePath[] = u"pages/contact-us";
constexpr int kPaletteCategoryCount = 5;

constexpr char16_t kModelName[] = u"QX4410ZT";

// A text drawn by the painting: where, how and in which colour.
struct PaintedText {
  int left, top, right, bottom;
  UINT format;
  COLORREF colour;
};

// The COLOR page's fixed section captions.
struct SectionCaption {
  UINT stringId;
  PaintedText place;
};
constexpr auto kColorPageCaptions = std::to_array<SectionCaption>({
    {IDS_CAPTION_SIDE_LED, {559, 538, 739, 560, kLeftLine, kWhite}},
    {IDS_CAPTION_RGB_EFFECT, {795, 538, 967, 560, kLeftLine, kWhite}},
    {IDS_CAPTION_STATIC_LED_ON, {977, 538, 1149, 560, kLeftLine, kWhite}},
    {371, {357, 626, 537, 648, kLeftLine, kWhite}},
    {372, {559, 626, 739, 648, kLeftLine, kWhite}},
    {IDS_CAPTION_REACTION_EFFECT, {795, 626, 975, 648, kLeftLine, kWhite}},
    {IDS_STATIC_PRESET, {977, 626, 1157, 648, kLeftLine, kWhite}},
    {373, {357, 713, 537, 735, kLeftLine, kWhite}},
    {374, {559, 713, 759, 735, kLeftLine, kWhite}},
    {IDS_CAPTION_GAME_MODE_ON_OFF, {795, 713, 975, 735, kLeftLine, kWhite}},
    {387, {358, 798, 1238, 866, kWrapped, kHint}},
});

constexpr PaintedText kKeyInfoShort{368, 489, 396, 517, kCentredLine, kWhite};
constexpr PaintedText kKeyInfoLong{368, 489, 428, 517, kCentredLine, kWhite};
constexpr int kKeyInfoBadgeX = 366, kKeyInfoBadgeY = 489;
constexpr PaintedText kKeyTestLine{404, 73, 1384, 95, kCentredLine, kWhite};
constexpr PaintedText kSelectKeyHint{404, 429, 1384, 451, kCentredLine, kWhite};
constexpr PaintedText kAssignHints{345, 448, 1027, 526, kWrapped, kHint};
// Where the Macro category's buttons would stand, while the keyboard holds none.
constexpr PaintedText kNoMacrosHint{615, 566, 1005, 700, kWrapped, kHint};
constexpr PaintedText kProfileTitle{30, 427, 309, 467, kCentredLine, kWhite};
constexpr PaintedText kModelLine{50, 52, 258, 74, kLeftLine, kWhite};
constexpr PaintedText kFirmwareLine{973, 27, 1083, 47, kLeftLine, kWhite};
constexpr PaintedText kHoverText{404, 60, 1384, 100, kCentredLine, kWhite};
constexpr PaintedText kComboText{1260, 560, 1446, 760, kCentredLine, kWhite};
constexpr int kConnectedPictureX = 42, kConnectedPictureY = 277;
constexpr int kKeyboardPictureX = 394, kKeyboardPictureY = 100;

void DrawIn(CDC& dc, const CString& text, const PaintedText& where) {
  CRect rc(where.left, where.top, where.right, where.bottom);
  dc.SetTextColor(where.colour);
  dc.DrawText(text, &rc, where.format);
}

// A one-line caption in the bold face, a little smaller when it would run out of its place.
void DrawFitted(CDC& dc, const CString& text, const PaintedText& where, LONG lHeight) {
  constexpr LONG kSmallestHeight = 12;
  const int width = where.right - where.left;
  LOGFONTW lf = ProgramFont(lHeight);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = dc.SelectObject(&font);
  while (lf.lfHeight > kSmallestHeight && dc.GetTextExtent(text).cx > width) {
    --lf.lfHeight;
    dc.SelectObject(old);
    font.DeleteObject();
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
  }
  DrawIn(dc, text, where);
  dc.SelectObject(old);
}

// The images the painting draws, decoded once.
Gdiplus::Bitmap* PaintImage(UINT id) {
  struct Cache {
    UINT id;
    CGdiPlusBitmapResource bitmap;
    bool tried = false;
  };
  static std::array<Cache, 4> cache{{{kKeyboardPicturePng, {}, false},
                                     {kConnectedPicturePng, {}, false},
                                     {kShortBadgePng, {}, false},
                                     {kLongBadgePng, {}, false}}};
  for (Cache& c : cache) {
    if (c.id != id) continue;
    if (!c.tried) {
      c.tried = true;
      c.bitmap.Load(id);
    }
    return c.bitmap.m_pBitmap;
  }
  return nullptr;
}

void DrawImage(Gdiplus::Graphics& g, UINT id, int x, int y) {
  if (Gdiplus::Bitmap* image = PaintImage(id))
    g.DrawImage(image, x, y, static_cast<int>(image->GetWidth()), static_cast<int>(image->GetHeight()));
}

CGdipButton* SkinButton(const CBraksoWareDlg& dlg, UINT nId) {
  return dynamic_cast<CGdipButton*>(CWnd::FromHandlePermanent(::GetDlgItem(dlg.m_hWnd, static_cast<int>(nId))));
}

// The launcher: the parent given at construction, else the owner.
CWnd* Launcher(const CBraksoWareDlg& dlg) { return dlg.m_pParentWnd ? dlg.m_pParentWnd : dlg.GetOwner(); }

void CloseOpenMessageBox() {
  if (CloseCustomMessageBox()) Sleep(kMessageBoxSettleMs);
}

// While the keyboard is being programmed nothing ends the program or drops the main window:
// the keyboard would stay in its boot loader. Tells the user why and answers TRUE.
BOOL RefuseWhileFirmwareUpdate(const CBraksoWareDlg& dlg) {
  if (!dlg.m_bLdromMode) return FALSE;
  CloseOpenMessageBox();
  CCustomMessageBox box;
  box.m_strMessage = LoadText(IDS_FIRMWARE_UPDATE_RUNNING);
  box.DoModal();
  return TRUE;
}

// Asks the launcher to end the program.
void EndProgram(CBraksoWareDlg& dlg) {
  if (RefuseWhileFirmwareUpdate(dlg)) return;
  if (CWnd* launcher = Launcher(dlg)) launcher->PostMessage(WM_COMMAND, ID_TRAY_EXIT, 0);
}

// Buttons 1 and 2: into the tray under "Min" (read afresh) when a tray exists, else the end.
void CloseByButton(CBraksoWareDlg& dlg) {
  dlg.m_bMinToTray = static_cast<int>(AppProfileGetInt(kProfileSection, u"Min", 0));
  if (dlg.m_bMinToTray && tv::desktop::IsTrayAvailable())
    dlg.PostMessage(WM_SHOWWINDOW, FALSE, kShowReasonClose);
  else
    EndProgram(dlg);
}

CString FirmwareText(DWORD dwVersion) { return LoadText(IDS_FIRMWARE_PREFIX) + FormatFirmwareVersion(dwVersion); }

}  // namespace

// ---------------------------------------------------------------- painting

BOOL CBraksoWareDlg::OnEraseBkgnd(CDC* pDC) {
  // Once: the buttons keep the skin they get now as the background of their transparent parts.
  // A memory DC holding the skin is their source; nothing is copied back to the window, whose
  // paint draws the skin itself.
  if (!m_bEraseBackground) return TRUE;
  if (m_hSkin) {
    CDC skin;
    skin.CreateCompatibleDC(pDC);
    HGDIOBJ old = ::SelectObject(skin.m_hDC, m_hSkin);
    SetButtonsBackground(&skin);
    ::SelectObject(skin.m_hDC, old);
  }
  m_bEraseBackground = FALSE;
  return CDialogEx::OnEraseBkgnd(pDC);
}

void CBraksoWareDlg::SetButtonsBackground(CDC* pDC) {
  // The layout, key-count and rate buttons, 1036, 1033 to 1035, 1065, 1076 and the knob
  // buttons take their background from the window when they first draw.
  static constexpr auto kHandedOff = std::to_array<UINT>({
      1041, 1039, 1040, 1009, 1037, 1008, 1132, 1131, 1103, 1,    2,    1004, 1005, 1003, 1000, 1001,
      1002, 1006, 1023, 1024, 1028, 1029, 1030, 1063, 1021, 1016, 1017, 1020, 1046, 1018, 1019, 1045,
      1043, 1015, 1031, 1081, 1080, 1067, 1068, 1069, 1070, 1071, 1072, 1073, 1074, 1075,
  });
  for (UINT id : kHandedOff)
    if (CGdipButton* button = SkinButton(*this, id)) button->CopyParentBackground(pDC);
  for (CGdipButton& button : m_btnFunction) button.CopyParentBackground(pDC);
}

void CBraksoWareDlg::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  if (IsIconic()) {
    const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
    dc.DrawIcon((rc.Width() - cx + 1) / 2, (rc.Height() - cy + 1) / 2, m_hIcon);
    return;
  }
  DrawMainWindow(&dc, rc);
}

namespace {

// The key-assignment page's texts. They stand only over its picture: before any page is shown
// (the keyboard in its boot loader, or not read yet) there is nothing for them to describe.
void DrawAssignPageTexts(CDC& mem, bool bPaletteEnabled) {
  if (!g_pAssignWnd || !g_pAssignWnd->GetSafeHwnd() || (g_pAssignWnd->GetStyle() & WS_VISIBLE) == 0) return;
  if (!bPaletteEnabled) DrawIn(mem, LoadText(IDS_SELECT_KEY_HINT), kSelectKeyHint);
  if (palette::ShowsNoKeyboardMacros()) DrawIn(mem, LoadText(IDS_NO_KEYBOARD_MACROS), kNoMacrosHint);
  if (g_strKeyInfoText.IsEmpty()) {
    CString hints;
    hints.Format(u"%s\n%s\n", static_cast<LPCTSTR>(LoadText(IDS_ASSIGN_HINT_KEYS)), static_cast<LPCTSTR>(LoadText(IDS_ASSIGN_HINT_KNOB)));
    DrawIn(mem, hints, kAssignHints);
  }
}

}  // namespace

void CBraksoWareDlg::DrawMainWindow(CDC* pDC, const CRect& rcClient) {
  // Only the paint's clip box is drawn: the skin under it, the texts and pictures over it. The
  // window's pixels are composed off screen already (children paint after it, and the screen
  // gets the result at once), so the drawing goes straight to the window's DC.
  CRect clip;
  pDC->GetClipBox(&clip);
  clip.IntersectRect(&clip, &rcClient);
  if (clip.IsRectEmpty()) return;

  CDC skinDC;
  skinDC.CreateCompatibleDC(pDC);
  HGDIOBJ oldSkin = m_hSkin ? ::SelectObject(skinDC.m_hDC, m_hSkin) : nullptr;

  CDC& mem = *pDC;
  const int savedState = mem.SaveDC();
  mem.IntersectClipRect(&clip);
  if (m_hSkin)
    mem.BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &skinDC, clip.left, clip.top, SRCCOPY);
  else
    mem.FillSolidRect(&clip, 0x1D191A);

  Gdiplus::Graphics g(mem.m_hDC);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  mem.SetBkMode(TRANSPARENT);

  const LOGFONTW lfText = ProgramFont(kTextFont), lfSmall = ProgramFont(kSmallFont), lfBig = ProgramFont(kBigFont);
  CFont textFont, smallFont, bigFont;
  textFont.CreateFontIndirect(&lfText);
  smallFont.CreateFontIndirect(&lfSmall);
  bigFont.CreateFontIndirect(&lfBig);
  CFont* oldFont = mem.SelectObject(&textFont);

  // The key-info badge: the small one for up to two characters.
  if (!g_strKeyInfoText.IsEmpty()) {
    const bool isShort = g_strKeyInfoText.GetLength() <= 2;
    DrawImage(g, isShort ? kShortBadgePng : kLongBadgePng, kKeyInfoBadgeX, kKeyInfoBadgeY);
    DrawIn(mem, g_strKeyInfoText, isShort ? kKeyInfoShort : kKeyInfoLong);
  }
  // The key-test line, while the assignment picture selects keys for assignment.
  if (g_pAssignWnd && g_pAssignWnd->m_nSelectMode == 0 && !g_strKeyTestText.IsEmpty() && m_bKeyTestShown)
    DrawIn(mem, g_strKeyTestText, kKeyTestLine);
  if (m_nCurPage == kPageAssign) DrawAssignPageTexts(mem, m_bFuncButtonsEnabled != 0);
  DrawIn(mem, LoadText(IDS_PROFILE_TITLE), kProfileTitle);
  if (m_nCurPage == kPageColor) {
    for (const SectionCaption& c : kColorPageCaptions) {
      const CString text = LoadText(c.stringId);
      if (c.place.format == kLeftLine)
        DrawFitted(mem, text, c.place, kTextFont);
      else
        DrawIn(mem, text, c.place);
    }
  }
  if (m_bConnected) {
    DrawImage(g, kConnectedPicturePng, kConnectedPictureX, kConnectedPictureY);
    DrawIn(mem, CString(kModelName), kModelLine);
    mem.SelectObject(&smallFont);
    DrawIn(mem, FirmwareText(m_dwFwVersion), kFirmwareLine);
    mem.SelectObject(&textFont);
  } else {
    DrawIn(mem, LoadText(IDS_DEVICE_NOT_CONNECTED), kModelLine);
  }
  DrawImage(g, kKeyboardPicturePng, kKeyboardPictureX, kKeyboardPictureY);
  mem.SelectObject(&bigFont);
  if (!g_strHoverKeyText.IsEmpty()) DrawIn(mem, g_strHoverKeyText, kHoverText);
  if (!g_strComboKeyText.IsEmpty()) DrawIn(mem, g_strComboKeyText, kComboText);

  mem.SelectObject(oldFont);
  mem.RestoreDC(savedState);
  if (oldSkin) ::SelectObject(skinDC.m_hDC, oldSkin);
}

HCURSOR CBraksoWareDlg::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_hIcon); }

LRESULT CBraksoWareDlg::OnNcHitTest(CPoint point) {
  // The window is dragged by any point of its body that is not a control.
  const LRESULT hit = CDialogEx::OnNcHitTest(point);
  return hit == HTCLIENT ? HTCAPTION : hit;
}

void CBraksoWareDlg::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }

void CBraksoWareDlg::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  CDialogEx::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CBraksoWareDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  CDialogEx::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

BOOL CBraksoWareDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return CDialogEx::OnNotify(wParam, lParam, pResult);
}

// ---------------------------------------------------------------- closing, hiding, the tray

void CBraksoWareDlg::OnBnClickedOk() { CloseByButton(*this); }

void CBraksoWareDlg::OnBnClickedCancel() {
  CloseOpenMessageBox();
  CloseByButton(*this);
}

LRESULT CBraksoWareDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSCOMMAND && wParam == SC_CLOSE) {
    PostMessage(WM_COMMAND, ID_TRAY_EXIT, 0);
    return 0;
  }
  if (message == WM_TRAYICON) {
    // The icon reports to the launcher; should it report here, a double click shows.
    if (lParam == WM_LBUTTONDBLCLK) OnTrayShow();
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

void CBraksoWareDlg::OnTrayExit() {
  // Close from the taskbar or the window menu: into the tray when there is one (whatever "Min"
  // says), else the program ends; neither while the keyboard is being programmed.
  if (RefuseWhileFirmwareUpdate(*this)) return;
  if (tv::desktop::IsTrayAvailable())
    CDialogEx::OnOK();
  else
    EndProgram(*this);
}

void CBraksoWareDlg::OnTrayShow() {
  // Shows only: the connection state is the hot-plug handling's to keep.
  if (IsIconic()) ShowWindow(SW_RESTORE);
  PostMessage(WM_SHOWWINDOW, TRUE, kShowReasonShow);
  ShowWindow(SW_SHOW);
  SetForegroundWindow();
}

void CBraksoWareDlg::OnTrayAutorun() {
  m_bAutorun = ToggleAutorun() ? 1 : 0;
}

void CBraksoWareDlg::OnTrayTopmost() {
  m_bTopmost = AppProfileGetInt(kProfileSection, u"Topmost", 0) ? 0 : 1;
  AppProfileWriteInt(kProfileSection, u"Topmost", m_bTopmost);
  SetWindowPos(m_bTopmost ? &CWnd::wndTopMost : &CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CBraksoWareDlg::OnBnClickedHome() {
  const CString url = GetWebHostUrl() + kContactPagePath;
  ShellExecuteW(nullptr, u"open", url, nullptr, nullptr, SW_SHOWNORMAL);
}

void CBraksoWareDlg::OnBnClickedLanguage() {
  m_nLanguage = static_cast<int>(AppProfileGetInt(kProfileSection, u"Language", 0));
}

void CBraksoWareDlg::OnBnClickedMin() { ShowWindow(SW_MINIMIZE); }

void CBraksoWareDlg::OnBnClickedDefault() {
  if (!m_bConnected) return;
  EnableControls(FALSE);
  switch (m_nCurPage) {
    case kPageAssign:
      ResetRemapTable();
      PostMessage(WM_COMMAND, IDC_PAGE_ASSIGN, 0);
      break;
    case kPageColor:
      ResetLedSettings();
      break;
    case kPageMacro:
      g_Settings.Patch([](SettingsImage& rec) { rec.dwWriteMacros = 1; });
      if (g_pMacroDlg) {
        g_pMacroDlg->DeleteAllDeviceMacros(FALSE);
        SaveProfile(m_nCurProfile);
      }
      break;
    case kPagePolling:
      OnBnClickedRate8000();
      break;
    default:
      break;
  }
  EnableControls(TRUE);
}

void CBraksoWareDlg::OnBnClickedBack() {
  // Dropping the main window would abort a firmware update half-way.
  if (RefuseWhileFirmwareUpdate(*this)) return;
  CWnd* launcher = Launcher(*this);
  if (!launcher) return;
  CRect here;
  GetWindowRect(&here);
  launcher->SetWindowPos(nullptr, here.left, here.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  launcher->ShowWindow(SW_SHOW);
  launcher->PostMessage(WM_COMMAND, IDC_CLOSE_MAIN_WINDOW, 0);
}

void CBraksoWareDlg::OnBnClickedKnobShow() {
  if (g_pKeyboardSelect) g_pKeyboardSelect->ShowWindow(SW_HIDE);
  for (CGdipButton& b : m_btnKnob) b.ShowWindow(SW_SHOW);
  for (CGdipButton& b : m_btnFunction) b.ShowWindow(SW_HIDE);
}

void CBraksoWareDlg::OnBnClickedKnobHide() {
  for (CGdipButton& b : m_btnKnob) b.ShowWindow(SW_HIDE);
  // The five categories lead the palette.
  for (int i = 0; i < kPaletteCategoryCount; ++i) m_btnFunction[i].ShowWindow(SW_SHOW);
}

void CBraksoWareDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about;
    about.DoModal();
    return;
  }
  CDialogEx::OnSysCommand(nID, lParam);
}

// ---------------------------------------------------------------- keys and raw input

BOOL CBraksoWareDlg::PreTranslateMessage(MSG* pMsg) {
  // The launcher's key filter: no key closes or switches a skinned window.
  switch (FilterShellKeys(this, pMsg)) {
    case ShellKeyFilter::Drop:
      return TRUE;
    case ShellKeyFilter::PassOn:
      return FALSE;
    case ShellKeyFilter::Translate:
      break;
  }
  return CDialogEx::PreTranslateMessage(pMsg);
}

void CBraksoWareDlg::OnRawInput(UINT nInputcode, HRAWINPUT hRawInput) {
  // Raw input is registered for the launcher, which relays it (below); nothing comes here.
  CDialogEx::OnRawInput(nInputcode, hRawInput);
}

void CBraksoWareDlg::RelayRawMouse(const RAWMOUSE* pMouse) {
  if (!pMouse) return;
  // A drag over the COLOR key picker ends even when the button is released outside it.
  if (m_nCurPage == kPageColor && !m_bFrontLedZones && g_pFrontLed &&
      pMouse->usButtonFlags == RI_MOUSE_LEFT_BUTTON_UP && g_pFrontLed->m_bDragging == 1) {
    g_pFrontLed->m_bDragging = 0;
    g_pFrontLed->Invalidate();
  }
  if (g_pMacroDlg) g_pMacroDlg->DispatchRawMouse(pMouse);
}

void RelayRawKeyboard(const RAWKEYBOARD* pKeyboard) {
  if (!pKeyboard) return;
  if (g_pMacroDlg) DispatchRawKeyboard(pKeyboard);
  // The open on-screen keyboard ticks the key that was released.
  if (g_pKeyboardDlg && (pKeyboard->Flags & RI_KEY_BREAK))
    g_pKeyboardDlg->KeyUp(pKeyboard->VKey, pKeyboard->MakeCode, pKeyboard->Flags);
}
