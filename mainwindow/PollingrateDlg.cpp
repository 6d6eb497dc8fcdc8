#include "mainwindow/PollingrateDlg.h"

#include <cstring>
#include <vector>

#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CWinApp.h"
#include "profiles/SettingsImages.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/ProgramFont.h"
#include "ui/ProgramColours.h"
#include "ui/SettingPage.h"
#include "ui/Texts.h"

namespace {

constexpr int kDefaultButtonId = 1131;
constexpr UINT kFirstRateCommand = 1059;  // 1059..1062, the main window's rate handlers
constexpr UINT kBackgroundPng = 472;
constexpr UINT kButtonPng = 433;
constexpr int kButtonX = 1009, kButtonY = 295, kButtonCx = 111, kButtonCy = 35;
constexpr LONG kFontHeight = 24;
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kPanel = kProgramBackground;  // 0x1D191A
constexpr UINT kCentredLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr RECT kMatchingGameRect = {282, 58, 460, 82};
constexpr int kRatePictureX = 280, kRatePictureY = 30;
constexpr COLORREF kRowsBack = RGB(0x17, 0x16, 0x1A);  // the page's panel around the rows
constexpr COLORREF kPanelFace = RGB(0x1F, 0x1C, 0x22);  // the page's panel around Default

// Row pictures: hovered, current rate, other.
struct RowLook {
  UINT nHover, nCurrent, nOther;
  const char16_t* pszText;
  BYTE byCode;
};
constexpr RowLook kRows[POLLING_ROW_COUNT] = {
    {547, 514, 513, u"1,000 Hz", 1},
    {546, 512, 511, u"2,000 Hz", 2},
    {546, 512, 511, u"4,000 Hz", 4},
    {545, 510, 509, u"8,000 Hz", 8},
};

// The picture of the current rate: code 1, 2, 4, 8.
UINT RatePicture(BYTE byCode) {
  switch (byCode) {
    case 1: return 561;
    case 2: return 562;
    case 4: return 563;
    case 8: return 564;
    default: return 0;
  }
}

// The page's pictures, decoded once per process.
Gdiplus::Bitmap* Picture(UINT nId) {
  struct Entry {
    UINT nId;
    Gdiplus::Bitmap* pBitmap;
  };
  // Kept for the life of the process (never destroyed, so the pictures stay reachable to the end).
  static auto* cache = new std::vector<Entry>;
  for (const Entry& e : *cache)
    if (e.nId == nId) return e.pBitmap;
  Gdiplus::Bitmap* pBitmap = DecodePngResource(nId);
  cache->push_back({nId, pBitmap});
  return pBitmap;
}

void Draw(Gdiplus::Graphics& g, UINT nId, int x, int y) {
  if (nId == 0) return;
  if (Gdiplus::Bitmap* p = Picture(nId))
    g.DrawImage(p, x, y, static_cast<int>(p->GetWidth()), static_cast<int>(p->GetHeight()));
}

void StyleButton(CGdipButton& button, const CString& strCaption, bool bShow) {
  button.m_nImageId = kButtonPng;
  button.m_strLabel = strCaption;
  button.m_lfLabel = ProgramFont(kFontHeight);
  button.m_rcLabel = CRect(0, 0, 0, 0);
  button.m_nTextFormat = kCentredLine;
  button.m_crCaption = kWhite;
  if (!button.GetSafeHwnd()) return;
  button.SetWindowPos(nullptr, kButtonX, kButtonY, kButtonCx, kButtonCy, SWP_NOZORDER | SWP_NOACTIVATE);
  button.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

}  // namespace

BEGIN_MESSAGE_MAP(CPollingrateDlg, CDialogEx)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_SHOWWINDOW()
  ON_WM_LBUTTONDOWN()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
  ON_BN_CLICKED(IDOK, &CPollingrateDlg::OnBnClickedOk)
  ON_BN_CLICKED(kDefaultButtonId, &CPollingrateDlg::OnBnClickedDefault)
END_MESSAGE_MAP()

CPollingrateDlg::CPollingrateDlg(CWnd* pParent) : CDialogEx(IDD, pParent) {}

CPollingrateDlg::~CPollingrateDlg() {
  if (m_hBackground) DeleteObject(m_hBackground);
  m_hBackground = nullptr;
  delete m_pBackground;
  m_pBackground = nullptr;
}

void CPollingrateDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, kDefaultButtonId, m_btnDefault);
}

BOOL CPollingrateDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  ModifyStyle(WS_CAPTION, 0);
  ModifyStyleEx(0, WS_EX_LAYERED);
  SetLayeredWindowAttributes(RGB(0, 0, 0), 0, LWA_COLORKEY);
  m_brush.CreateSolidBrush(kPanel);
  m_pBackground = DecodePngResource(kBackgroundPng);
  if (m_pBackground) m_pBackground->GetHBITMAP(Gdiplus::Color(0xFF000000), &m_hBackground);
  StyleButton(m_btnOK, u"Cancel", false);
  StyleButton(m_btnDefault, u"Default", true);
  // Without the keyboard Default does nothing, as the rows: it looks faded then.
  m_btnDefault.m_bFadeWhenDisabled = TRUE;
  m_btnDefault.m_crDisabledFade = kPanelFace;
  return TRUE;
}

void CPollingrateDlg::SetEnabled(BOOL bEnable) {
  const int bNow = bEnable ? 1 : 0;
  if (bNow == m_bEnabled) return;
  m_bEnabled = bNow;
  if (!bNow) SetHoverRow(-1);
  if (GetSafeHwnd()) Invalidate(FALSE);
}

int CPollingrateDlg::RowAt(CPoint point) const {
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(point)) point = CPoint(0, 0);
  for (int i = 0; i < POLLING_ROW_COUNT; ++i)
    if (CRect(g_rcPollingRows[i]).PtInRect(point)) return i;
  return -1;
}

void CPollingrateDlg::OnMouseMove(UINT, CPoint point) {
  // The pointer leaving the page clears the hover, so no row keeps a hover look once the
  // pointer is elsewhere (a rate chosen from the profile list would otherwise show two rows).
  if (!m_bTrackingMouse) {
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = m_hWnd;
    m_bTrackingMouse = TrackMouseEvent(&tme) ? 1 : 0;
  }
  const int nRow = RowAt(point);
  if (!m_bEnabled || nRow == m_nHoverRow) return;
  SetHoverRow(nRow);
}

void CPollingrateDlg::OnMouseLeave() {
  m_bTrackingMouse = 0;
  SetHoverRow(-1);
}

void CPollingrateDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
  CDialogEx::OnShowWindow(bShow, nStatus);
  if (!bShow) SetHoverRow(-1);
}

void CPollingrateDlg::SetHoverRow(int nRow) {
  if (nRow == m_nHoverRow) return;
  m_nHoverRow = nRow;
  for (int i = 0; i < POLLING_ROW_COUNT; ++i) m_abRowHover[i] = i == nRow ? 1 : 0;
  Invalidate(FALSE);
}

UINT CPollingrateDlg::RowPicture(int nRow, BYTE byCurrent) const {
  // The keyboard's rate always shows the current look, hovered or not: one row is marked as
  // chosen, and always the same way.
  const RowLook& row = kRows[nRow];
  if (row.byCode == byCurrent) return row.nCurrent;
  return m_abRowHover[nRow] && PointerRow() == nRow ? row.nHover : row.nOther;
}

int CPollingrateDlg::PointerRow() const {
  // The hover look follows the pointer itself: a row keeps no hover look once the pointer has
  // gone, whatever notices the page missed while a box was open.
  POINT pt{};
  if (!m_hWnd || !::GetCursorPos(&pt)) return -1;
  ::ScreenToClient(m_hWnd, &pt);
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(CPoint(pt))) return -1;
  return RowAt(CPoint(pt));
}

void CPollingrateDlg::OnLButtonDown(UINT, CPoint) {
  if (!m_bEnabled || m_nHoverRow < 0) return;
  if (CWnd* pParent = GetParent())
    pParent->PostMessage(WM_COMMAND, kFirstRateCommand + static_cast<UINT>(m_nHoverRow), 0);
}

void CPollingrateDlg::OnBnClickedOk() {
  if (CWnd* pParent = GetParent()) pParent->PostMessage(WM_COMMAND, IDOK, 0);
}

void CPollingrateDlg::OnBnClickedDefault() {
  if (CWnd* pParent = GetParent()) pParent->PostMessage(WM_COMMAND, kDefaultButtonId, 0);
}

// Enter and Esc go to the parent as IDOK (a page forwards them), nothing closes the page.
void CPollingrateDlg::OnOK() { OnBnClickedOk(); }

void CPollingrateDlg::OnCancel() { OnBnClickedOk(); }

void CPollingrateDlg::Render(CDC& dc, const CRect& rc) {
  PaintOverBackground(dc, rc, m_hBackground, [this](CDC& mem) { DrawPage(mem); });
}

void CPollingrateDlg::DrawPage(CDC& mem) {
  const BYTE byCurrent = g_Settings.Inspect([](const SettingsImage& r) { return r.byPollingRate; });
  {
    Gdiplus::Graphics g(mem.GetSafeHdc());
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    for (int i = 0; i < POLLING_ROW_COUNT; ++i) {
      Draw(g, RowPicture(i, byCurrent), g_rcPollingRows[i].left, g_rcPollingRows[i].top);
    }
    Draw(g, RatePicture(byCurrent), kRatePictureX, kRatePictureY);
  }
  const LOGFONTW lf = ProgramFont(kFontHeight);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOldFont = mem.SelectObject(&font);
  mem.SetBkMode(TRANSPARENT);
  mem.SetTextColor(kWhite);
  for (int i = 0; i < POLLING_ROW_COUNT; ++i) {
    CRect rcRow(g_rcPollingRows[i]);
    mem.DrawText(CString(kRows[i].pszText), &rcRow, kCentredLine);
  }
  CString strTitle;
  strTitle = LoadText(IDS_MATCHING_GAME);
  CRect rcTitle(kMatchingGameRect);
  mem.DrawText(strTitle, &rcTitle, kCentredLine);
  mem.SelectObject(pOldFont);
  // Rows that take no click look faded, as a disabled button does.
  if (!m_bEnabled) {
    Gdiplus::Graphics g(mem.GetSafeHdc());
    Gdiplus::SolidBrush veil(Gdiplus::Color(CGdipButton::kDisabledFadeAlpha, GetRValue(kRowsBack),
                                            GetGValue(kRowsBack), GetBValue(kRowsBack)));
    for (const RECT& row : g_rcPollingRows)
      g.FillRectangle(&veil, static_cast<int>(row.left), static_cast<int>(row.top),
                      static_cast<int>(row.right - row.left), static_cast<int>(row.bottom - row.top));
  }
}

void CPollingrateDlg::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  Render(dc, rc);
}

BOOL CPollingrateDlg::OnEraseBkgnd(CDC* pDC) {
  if (m_bFirstErase && pDC) {
    m_bFirstErase = FALSE;
    HandPageToButtons(
        *this, *pDC, [this](CDC& mem, const CRect& rc) { Render(mem, rc); },
        [this](CDC& mem) { m_btnDefault.CopyParentBackground(&mem); });
  }
  return CDialogEx::OnEraseBkgnd(pDC);
}

HBRUSH CPollingrateDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_STATIC) return m_brush;
  return CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
}
