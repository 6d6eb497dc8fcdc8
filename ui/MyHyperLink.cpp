#include "ui/MyHyperLink.h"

#include "platform/desktop/Shell.h"
#include "ui/ProgramFont.h"

namespace {
constexpr DWORD kStaticNotifyStyle = 0x0100;  // SS_NOTIFY
constexpr UINT kStaticClicked = 0;            // STN_CLICKED
constexpr UINT kLinkClickedMessage = WM_USER + 101;
}  // namespace

BEGIN_MESSAGE_MAP(CMyHyperLink, CStatic)
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_CONTROL_REFLECT(kStaticClicked, &CMyHyperLink::OnClicked)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CMyHyperLink::CMyHyperLink() = default;
CMyHyperLink::~CMyHyperLink() = default;

COLORREF CMyHyperLink::CurrentTextColor() const {
  if (m_bVisited) return m_crVisited;
  return m_bOver ? m_crHover : m_crLink;
}

void CMyHyperLink::PreSubclassWindow() {
  ModifyStyle(0, kStaticNotifyStyle);
  LOGFONTW lf{};
  CFont* current = GetFont();
  if (current && current->m_hObject) current->GetLogFont(&lf);
  lf.lfHeight = 18;
  SetProgramFace(lf);
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&lf);
  SetFont(&m_font, TRUE);
  m_hLinkCursor = LoadCursorW(nullptr, IDC_HAND);
  // The tool tip: one tool over the whole link, empty until the owner gives it a text.
  if (m_ToolTip.m_hWnd) m_ToolTip.DestroyWindow();
  if (m_ToolTip.Create(this, TTS_ALWAYSTIP)) {
    CRect rc;
    GetClientRect(&rc);
    m_ToolTip.AddTool(this, u"", &rc, kToolId);
    m_ToolTip.ShowWindow(SW_HIDE);
  }
  CStatic::PreSubclassWindow();
}

BOOL CMyHyperLink::PreTranslateMessage(MSG* pMsg) {
  if (m_ToolTip.m_hWnd) m_ToolTip.RelayEvent(pMsg);
  return CStatic::PreTranslateMessage(pMsg);
}

void CMyHyperLink::OnMouseMove(UINT nFlags, CPoint point) {
  CStatic::OnMouseMove(nFlags, point);
  if (!m_bOver) {
    m_bOver = true;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    SetCapture();
    return;
  }
  CRect rc;
  GetClientRect(&rc);
  if (!rc.PtInRect(point)) {
    m_bOver = false;
    ReleaseCapture();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
}

BOOL CMyHyperLink::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(m_hLinkCursor);
  return TRUE;
}

// The press is the click: the link answers it itself, so it is never counted twice.
void CMyHyperLink::OnLButtonDown(UINT, CPoint) { OnClicked(); }

void CMyHyperLink::OnClicked() {
  if (m_bNotifyParent) {
    if (CWnd* parent = GetParent()) parent->SendMessage(kLinkClickedMessage, static_cast<WPARAM>(GetDlgCtrlID()), 0);
  } else {
    // An empty address opens nothing; otherwise the desktop's opener gets it as one argument.
    if (m_strURL.IsEmpty()) return;
    ShellExecuteW(nullptr, u"open", m_strURL, nullptr, nullptr, SW_SHOWMINIMIZED);
  }
  m_bVisited = true;
  Invalidate(TRUE);
}

HBRUSH CMyHyperLink::CtlColor(CDC* pDC, UINT) {
  pDC->SetTextColor(CurrentTextColor());
  pDC->SetBkMode(TRANSPARENT);
  return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

// The parent's background shows through: nothing is erased.
BOOL CMyHyperLink::OnEraseBkgnd(CDC*) { return TRUE; }

void CMyHyperLink::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  CFont* font = m_font.m_hObject ? &m_font : GetFont();
  CFont* old = (font && font->m_hObject) ? dc.SelectObject(font) : nullptr;
  CtlColor(&dc, CTLCOLOR_STATIC);
  CString text;
  GetWindowText(text);
  dc.DrawText(text, &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (old) dc.SelectObject(old);
}
