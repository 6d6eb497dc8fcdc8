#include "mainwindow/LinkPage.h"

#include "platform/mfc/CDataExchange.h"

namespace {

constexpr UINT kButtonPng = 497;
constexpr UINT kButtonSelectedPng = 502;
const CRect kButtonRect(0, 30, 240, 70);
constexpr LONG kLabelHeight = 32;

constexpr char16_t kToolTipText[] = u"Click Here to go Brakso Homepage";
constexpr COLORREF kToolTipBack = RGB(0, 0, 0);
constexpr COLORREF kToolTipTextColour = RGB(0, 0xFF, 0);    // 0x00FF00
constexpr COLORREF kHoverColour = RGB(0, 0, 0xFF);          // 0xFF0000 as COLORREF
constexpr COLORREF kLinkColour = RGB(0xFF, 0, 0);           // 0x0000FF as COLORREF
constexpr COLORREF kVisitedColour = RGB(0, 0x0D, 0);        // 0x000D00

}  // namespace

BEGIN_MESSAGE_MAP(CLinkPage, CSettingPage)
  ON_BN_CLICKED(CLinkPage::kButtonId, &CLinkPage::OnBnClickedLink)
END_MESSAGE_MAP()

CLinkPage::CLinkPage(UINT nIDTemplate, CWnd* pParent, const LinkPageLayout& layout)
    : CSettingPage(nIDTemplate, pParent), m_layout(layout) {}

CLinkPage::~CLinkPage() = default;

void CLinkPage::DoDataExchange(CDataExchange* pDX) {
  CSettingPage::DoDataExchange(pDX);
  DDX_Control(pDX, kHyperlinkId, m_link);
  DDX_Control(pDX, kButtonId, m_btnLink);
}

BOOL CLinkPage::OnInitDialog() {
  // 1.
  CSettingPage::OnInitDialog();
  // 2.
  PlaceImageButton(m_btnLink, kButtonPng, kButtonSelectedPng, kButtonRect.left, kButtonRect.top, kButtonRect.Width(),
                   kButtonRect.Height());
  LabelButton(m_btnLink, m_layout.pszLabel, kLabelHeight, kSettingsWhite);
  // 3. The hyperlink, complete but hidden.
  CString strAddress = WebPageAddress(m_layout.hyperlinkPage);
  if (m_layout.bHyperlinkTrimSlash && strAddress.Right(1) == u"/") strAddress = strAddress.Left(strAddress.GetLength() - 1);
  m_link.SetWindowText(strAddress);
  m_link.m_strURL = strAddress;
  m_link.m_bToolTip = true;
  if (m_link.m_ToolTip.GetSafeHwnd()) {
    m_link.m_ToolTip.UpdateTipText(kToolTipText, &m_link, CMyHyperLink::kToolId);
    m_link.m_ToolTip.SetTipBkColor(kToolTipBack);
    m_link.m_ToolTip.SetTipTextColor(kToolTipTextColour);
  }
  m_link.m_crHover = kHoverColour;
  m_link.m_crLink = kLinkColour;
  m_link.m_crVisited = kVisitedColour;
  const CRect& rc = m_layout.rcHyperlink;
  m_link.SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  m_link.ShowWindow(SW_HIDE);
  return TRUE;
}

void CLinkPage::OnBnClickedLink() { OpenWebPage(m_layout.page); }
