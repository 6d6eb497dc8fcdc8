#include "mainwindow/ProgramSetting.h"

#include "keys/ProgramSettings.h"
#include "platform/mfc/AppProfile.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/win32/files/ProcessInfo.h"
#include "platform/win32/files/Registry.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/Texts.h"

CProgramSetting* g_pProgramSetting = nullptr;

namespace {

constexpr char16_t kMinEntry[] = u"Min";

constexpr UINT kAutorunOnId = 1096;
constexpr UINT kMinOnId = 1097;
constexpr UINT kAutorunOffId = 1098;
constexpr UINT kMinOffId = 1099;

// The switches: 40 x 24, off and on pictures.
constexpr UINT kSwitchOffPng = 523;
constexpr UINT kSwitchOnPng = 524;
constexpr int kSwitchX = 430;
constexpr int kAutorunRowY = 73;
constexpr int kMinRowY = 203;
constexpr int kSwitchW = 40;
constexpr int kSwitchH = 24;

// The two rows: a band each, and their captions.
constexpr UINT kRowPng = 504;
constexpr int kRowBandY[] = {30, 160};
const CRect kAutorunCaptionRect(25, 76, 463, 98);
const CRect kMinCaptionRect(25, 206, 463, 228);
constexpr LONG kCaptionHeight = 24;

constexpr UINT kCancelPng = 433;

void MarkSwitch(CGdipButton& button, int bOn) {
  button.SetToggle(bOn ? TRUE : FALSE, button.m_crCaption);
}

// Whether the autorun entry exists and holds a command (SetAutorun writes and removes it).
bool IsProgramAutorunOn() {
  WCHAR szValue[kPathChars] = {};
  return IsAutorunEnabled(szValue) && szValue[0] != 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CProgramSetting, CSettingPage)
  ON_BN_CLICKED(kAutorunOnId, &CProgramSetting::OnBnClickedAutorunOn)
  ON_BN_CLICKED(kAutorunOffId, &CProgramSetting::OnBnClickedAutorunOff)
  ON_BN_CLICKED(kMinOnId, &CProgramSetting::OnBnClickedMinOn)
  ON_BN_CLICKED(kMinOffId, &CProgramSetting::OnBnClickedMinOff)
END_MESSAGE_MAP()

CProgramSetting::CProgramSetting(CWnd* pParent) : CSettingPage(IDD, pParent) { m_bForwardOkToParent = true; }

CProgramSetting::~CProgramSetting() = default;

void CProgramSetting::DoDataExchange(CDataExchange* pDX) {
  CSettingPage::DoDataExchange(pDX);
  DDX_Control(pDX, kAutorunOnId, m_btnAutorunOn);
  DDX_Control(pDX, kAutorunOffId, m_btnAutorunOff);
  DDX_Control(pDX, kMinOnId, m_btnMinOn);
  DDX_Control(pDX, kMinOffId, m_btnMinOff);
  DDX_Control(pDX, IDOK, m_btnOK);
}

BOOL CProgramSetting::OnInitDialog() {
  // 1.
  CSettingPage::OnInitDialog();
  // 2.
  m_bMin = static_cast<int>(AppProfileGetInt(kProfileSection, kMinEntry, 0));
  m_bAutorun = IsProgramAutorunOn() ? 1 : 0;
  // 3.
  m_btnOK.m_nImageId = kCancelPng;
  m_btnOK.SetWindowPos(nullptr, 1009, 295, 111, 35, SWP_NOZORDER | SWP_NOACTIVATE);
  LabelButton(m_btnOK, u"Cancel", kCaptionHeight, kSettingsWhite);
  m_btnOK.ShowWindow(SW_HIDE);
  // 4.
  PlaceImageButton(m_btnAutorunOn, kSwitchOffPng, kSwitchOnPng, kSwitchX, kAutorunRowY, kSwitchW, kSwitchH);
  PlaceImageButton(m_btnAutorunOff, kSwitchOffPng, kSwitchOnPng, kSwitchX, kAutorunRowY, kSwitchW, kSwitchH);
  PlaceImageButton(m_btnMinOn, kSwitchOffPng, kSwitchOnPng, kSwitchX, kMinRowY, kSwitchW, kSwitchH);
  PlaceImageButton(m_btnMinOff, kSwitchOffPng, kSwitchOnPng, kSwitchX, kMinRowY, kSwitchW, kSwitchH);
  m_btnAutorunOff.ShowWindow(SW_HIDE);
  m_btnMinOff.ShowWindow(SW_HIDE);
  // 5.
  MarkSwitch(m_btnAutorunOn, m_bAutorun);
  MarkSwitch(m_btnMinOn, m_bMin);
  return TRUE;
}

void CProgramSetting::DrawPage(CDC& dc, Gdiplus::Graphics& g) {
  for (int y : kRowBandY) DrawPngResource(g, 0, y, kRowPng);
  const LOGFONTW lf = ProgramFont(kCaptionHeight);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOldFont = dc.SelectObject(&font);
  dc.SetTextColor(kSettingsWhite);
  for (const auto& [nId, rc] : {std::pair{IDS_AUTORUN_CAPTION, kAutorunCaptionRect}, std::pair{IDS_MINIMIZE_CAPTION, kMinCaptionRect}}) {
    CString strText;
    strText = LoadText(nId);
    CRect rcText = rc;
    dc.DrawText(strText, &rcText, DT_VCENTER | DT_SINGLELINE);
  }
  dc.SelectObject(pOldFont);
}

void CProgramSetting::RefreshAutorun() {
  m_bAutorun = IsProgramAutorunOn() ? 1 : 0;
  MarkSwitch(m_btnAutorunOn, m_bAutorun);
}

void CProgramSetting::OnBnClickedAutorunOn() {
  // The switch follows the entry as it is after the write, not the wish.
  SetAutorun(!m_bAutorun);
  RefreshAutorun();
}

void CProgramSetting::OnBnClickedAutorunOff() {
  if (m_bAutorun) SetAutorun(false);
  RefreshAutorun();
}

void CProgramSetting::OnBnClickedMinOn() {
  m_bMin = m_bMin ? 0 : 1;
  AppProfileWriteInt(kProfileSection, kMinEntry, m_bMin);
  MarkSwitch(m_btnMinOn, m_bMin);
}

void CProgramSetting::OnBnClickedMinOff() {
  m_bMin = 0;
  AppProfileWriteInt(kProfileSection, kMinEntry, 0);
  m_btnMinOn.SetToggle(FALSE, m_btnMinOn.m_crCaption);
  m_btnMinOff.SetToggle(TRUE, m_btnMinOff.m_crCaption);
  m_btnMinOn.EnableWindow(TRUE);
  m_btnMinOff.EnableWindow(FALSE);
}
