#include "macros/AddDelay.h"

#include <string>

#include "macros/AppIni.h"
#include "macros/MacroDialogFrame.h"
#include "platform/mfc/CDataExchange.h"

namespace {
constexpr UINT kBackgroundPng = 340;
constexpr UINT kIdsDelay = 149, kIdsAdd = 167, kIdsEdit = 181, kIdsMs = 235;

std::optional<long long> ParseNumber(const CString& strText) {
  CString s = strText;
  s.Trim();
  const std::string t = s.ToUtf8();
  if (t.empty() || t.size() > 12) return std::nullopt;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return std::nullopt;
  for (size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return std::nullopt;
  return std::stoll(t);
}
}  // namespace

std::optional<DWORD> ParseItemDelay(const CString& strText) {
  const auto v = ParseNumber(strText);
  if (!v || *v < 10 || *v > 65535) return std::nullopt;
  return static_cast<DWORD>(*v);
}

DWORD ClampItemDelay(const CString& strText) {
  const long long v = ParseNumber(strText).value_or(10);
  if (v < 0 || v > 65535) return 65535;
  return v < 10 ? 10 : static_cast<DWORD>(v);
}

BEGIN_MESSAGE_MAP(CAddDelay, CDialogEx)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
  ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CAddDelay::CAddDelay() : CDialogEx(IDD, nullptr) { m_brush.CreateSolidBrush(RGB(0, 0, 0)); }

CAddDelay::~CAddDelay() {
  delete m_pBackground;
  m_brush.DeleteObject();
  m_font.DeleteObject();
}

void CAddDelay::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ITEM_DELAY_EDIT, m_editDelay);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CAddDelay::OnInitDialog() {
  CDialogEx::OnInitDialog();
  MakeSkinnedMacroDialog(*this, kBackgroundPng, m_pBackground);
  const LOGFONTW lf = MacroDialogFont(22);
  m_font.CreateFontIndirect(&lf);
  StyleMacroEdit(m_editDelay, m_font);
  SetupMacroButton(m_btnOK, m_font, 529, 0, u"OK");
  SetupMacroButton(m_btnCancel, m_font, 529, 0, u"Cancel");
  CString strDelay, strMode;
  strDelay.LoadString(kIdsDelay);
  const BOOL bAdd = m_item.nType == MACRO_ITEM_START;
  strMode.LoadString(bAdd ? kIdsAdd : kIdsEdit);
  m_strTitle = strDelay + u" " + strMode;
  if (bAdd) {
    m_item = {MACRO_ITEM_DELAY,
              static_cast<std::int32_t>(g_AppIni ? g_AppIni->DelayTime : APPINI_DEFAULT_DELAY_MS), 0, 0};
  }
  CString str;
  // Clock-time and wait-for-key delays become a plain delay of the value typed.
  if ((static_cast<DWORD>(m_item.nData2) & MACRO_DELAY_MODE_MASK) != 0) str = u"1000";
  else str.Format(u"%u", static_cast<unsigned>(m_item.nData1));
  m_editDelay.SetWindowText(str);
  m_editDelay.SetFocus();
  m_editDelay.SetSel(0, -1);
  return FALSE;
}

BOOL CAddDelay::PreTranslateMessage(MSG* pMsg) {
  if (FilterMacroDialogKeys(pMsg)) return TRUE;
  return CDialogEx::PreTranslateMessage(pMsg);
}

void CAddDelay::OnOK() {
  CString str;
  m_editDelay.GetWindowText(str);
  const auto v = ParseItemDelay(str);
  if (!v) {
    ShowMacroDialogMessage(IDS_DELAY_RANGE);
    return;
  }
  m_nDelay = static_cast<int>(*v);
  if (g_AppIni) {
    g_AppIni->DelayTime = *v;
    g_AppIni->Serialize(TRUE);
  }
  m_item = {MACRO_ITEM_DELAY, static_cast<std::int32_t>(*v), 0, 0};
  EndDialog(IDOK);
}

void CAddDelay::OnPaint() {
  CPaintDC dc(this);
  MacroDialogPaint paint(*this, dc, m_pBackground);
  DrawMacroLabel(paint.DC(), m_strTitle, CRect(30, 30, 394, 63), 22, RGB(255, 255, 255), DT_CENTER);
  CString strMs;
  if (!strMs.LoadString(kIdsMs)) strMs = u"ms";
  DrawMacroLabel(paint.DC(), strMs, CRect(318, 87, 378, 109), 16, RGB(0xE6, 0xE4, 0xE4), DT_CENTER);
  DrawMacroLabel(paint.DC(), u"10 ~ 65535", CRect(30, 120, 310, 142), 16, RGB(255, 255, 255), DT_CENTER);
}

BOOL CAddDelay::OnEraseBkgnd(CDC*) { return TRUE; }

HBRUSH CAddDelay::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_DLG) return m_brush;
  return CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
}

LRESULT CAddDelay::OnNcHitTest(CPoint point) {
  const LRESULT hit = CDialogEx::OnNcHitTest(point);
  return hit == HTCLIENT ? HTCAPTION : hit;
}
