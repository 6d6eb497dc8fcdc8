#include "mainwindow/VersionInfoDlg.h"

#include "mainwindow/BraksoWareDlg.h"
#include "protocol/FwVersion.h"
#include "device/HidCmd.h"
#include "platform/mfc/CDataExchange.h"
#include "ui/GdiPlusBitmap.h"

CVersionInfoDlg* g_pVersionInfoDlg = nullptr;

namespace {

constexpr UINT kSwUpdateId = 1101;
constexpr UINT kFwUpdateId = 1102;
constexpr UINT kUpdatePng = 505;
constexpr UINT kUpdatePressedPng = 506;
constexpr int kUpdateX = 363;
constexpr int kSwUpdateY = 65;
constexpr int kFwUpdateY = 195;
constexpr int kUpdateW = 100;
constexpr int kUpdateH = 40;
constexpr LONG kTextHeight = 24;

constexpr UINT kRowPng = 504;
constexpr int kRowBandY[] = {30, 160};
// The texts run to the page's right edge, which clips them.
const CRect kProgramLineRect(25, 62, 685, 102);
const CRect kFirmwareLineRect(25, 192, 685, 232);

void ShowButton(CGdipButton& button, bool bShow) {
  if (!button.GetSafeHwnd()) return;
  button.EnableWindow(bShow ? TRUE : FALSE);
  button.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

}  // namespace

CString ProgramVersionLine(DWORD dwVersion) { return CString(u"Tandrel Vrel ") + FormatFwVersion(dwVersion); }

CString FirmwareVersionLine(DWORD dwVersion) { return CString(u"FW ") + FormatFirmwareVersion(dwVersion); }

bool OffersFirmwareUpdate(int bNewFw, int bConnected, int bLdromMode, bool bBootLoaderWaiting) {
  return bNewFw != 0 || (bConnected != 0 && bLdromMode == 0) || bBootLoaderWaiting;
}

BEGIN_MESSAGE_MAP(CVersionInfoDlg, CSettingPage)
  ON_BN_CLICKED(kSwUpdateId, &CVersionInfoDlg::OnBnClickedSwUpdate)
  ON_BN_CLICKED(kFwUpdateId, &CVersionInfoDlg::OnBnClickedFwUpdate)
END_MESSAGE_MAP()

CVersionInfoDlg::CVersionInfoDlg(CWnd* pParent) : CSettingPage(IDD, pParent) {}

CVersionInfoDlg::~CVersionInfoDlg() = default;

void CVersionInfoDlg::DoDataExchange(CDataExchange* pDX) {
  CSettingPage::DoDataExchange(pDX);
  DDX_Control(pDX, kSwUpdateId, m_btnSwUpdate);
  DDX_Control(pDX, kFwUpdateId, m_btnFwUpdate);
}

BOOL CVersionInfoDlg::OnInitDialog() {
  // 1.
  CSettingPage::OnInitDialog();
  // 2.
  PlaceImageButton(m_btnSwUpdate, kUpdatePng, kUpdatePressedPng, kUpdateX, kSwUpdateY, kUpdateW, kUpdateH);
  PlaceImageButton(m_btnFwUpdate, kUpdatePng, kUpdatePressedPng, kUpdateX, kFwUpdateY, kUpdateW, kUpdateH);
  LabelButton(m_btnSwUpdate, u"Update", kTextHeight, kSettingsWhite);
  LabelButton(m_btnFwUpdate, u"Update", kTextHeight, kSettingsWhite);
  // 3.
  RefreshUpdateButtons();
  return TRUE;
}

void CVersionInfoDlg::RefreshUpdateButtons() {
  const CBraksoWareDlg* pMain = g_pMainDlg;
  ShowButton(m_btnSwUpdate, pMain && pMain->m_bNewSw);
  bool bBootLoaderWaiting = false;
  if (pMain && !pMain->m_pUpdateDlg && !pMain->m_bFwUpdateStarting) {
    const WORD bootLoader[2] = {pMain->m_usBootVID, pMain->m_usBootPID};
    bBootLoaderWaiting = IsDevicePresent(bootLoader) != FALSE;
  }
  ShowButton(m_btnFwUpdate, pMain && OffersFirmwareUpdate(pMain->m_bNewFw, pMain->m_bConnected, pMain->m_bLdromMode,
                                                          bBootLoaderWaiting));
}

void CVersionInfoDlg::DrawPage(CDC& dc, Gdiplus::Graphics& g) {
  for (int y : kRowBandY) DrawPngResource(g, 0, y, kRowPng);
  const DWORD dwSw = g_pMainDlg ? g_pMainDlg->m_dwSwVersion : PROGRAM_VERSION;
  const DWORD dwFw = g_pMainDlg ? g_pMainDlg->m_dwFwVersion : 0;
  const LOGFONTW lf = ProgramFont(kTextHeight);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOldFont = dc.SelectObject(&font);
  dc.SetTextColor(kSettingsWhite);
  CRect rc = kProgramLineRect;
  dc.DrawText(ProgramVersionLine(dwSw), &rc, DT_VCENTER | DT_SINGLELINE);
  rc = kFirmwareLineRect;
  dc.DrawText(FirmwareVersionLine(dwFw), &rc, DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(pOldFont);
}

void CVersionInfoDlg::OnBnClickedSwUpdate() {
  if (g_pMainDlg && g_pMainDlg->GetSafeHwnd()) g_pMainDlg->PostMessage(WM_COMMAND, ID_TRAY_SWUPDATE, 0);
}

void CVersionInfoDlg::OnBnClickedFwUpdate() {
  if (g_pMainDlg && g_pMainDlg->GetSafeHwnd()) g_pMainDlg->PostMessage(WM_COMMAND, ID_TRAY_FWDOWNLOAD, 0);
}
