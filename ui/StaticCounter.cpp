#include "ui/StaticCounter.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CStaticCounter, CStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
constexpr int kColon = 0x101;
constexpr int kPoint = 0x100;
constexpr int kMaxPadding = 40;
}  // namespace

int CStaticCounter::SegmentCode(WCHAR ch) {
  static constexpr int kDigits[10] = {0xFC, 0x60, 0xDA, 0xF2, 0x66, 0xB6, 0xBE, 0xE0, 0xFE, 0xF6};
  if (ch >= u'0' && ch <= u'9') return kDigits[ch - u'0'];
  if (ch == u'-') return 0x02;
  if (ch == u'.') return kPoint;
  if (ch == u':') return kColon;
  return 0;
}

COLORREF CStaticCounter::UnlitColor() const {
  if (m_bCustomUnlit) return m_crUnlit;
  return RGB(GetRValue(m_crLit) / 3, GetGValue(m_crLit) / 3, GetBValue(m_crLit) / 3);
}

CString CStaticCounter::DisplayText() const {
  CString s = m_strText;
  if (m_nMinChars > 0 && s.GetLength() < m_nMinChars) {
    const int pad = std::min(m_nMinChars - s.GetLength(), kMaxPadding);
    CString spaces;
    for (int i = 0; i < pad; ++i) spaces += u' ';
    spaces += s;
    s = spaces;
  }
  return s;
}

std::vector<int> CStaticCounter::CellPositions(const CString& text) const {
  const int t = m_nStroke;
  const int L = m_nSegLen;
  std::vector<int> xs;
  int x = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (i > 0) {
      if (text[i] == u':')
        x += t + L;
      else if (text[i - 1] == u':')
        x += L + 1;
      else
        x += L + 4 * t;
    }
    xs.push_back(x);
  }
  return xs;
}

void CStaticCounter::ComputeMetrics(int clientHeight) {
  if (m_bMetricsDone) return;
  int h = clientHeight;
  if (m_bBar) h -= m_nBarHeight - 2;
  m_nStroke = std::max(static_cast<int>(h * 0.06), 1);
  m_nSegLen = std::max(static_cast<int>(h * 0.35), 1);
  m_nPenWidth = m_nStroke;
  m_bMetricsDone = TRUE;
}

void CStaticCounter::DrawSegments(CDC* pDC, int a, int code, COLORREF color) const {
  const int t = m_nStroke;
  const int L = m_nSegLen;
  CPen pen(PS_SOLID, m_nPenWidth, color);
  CPen* old = pDC->SelectObject(&pen);
  auto line = [&](int x1, int y1, int x2, int y2) {
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
  };
  if (code == kPoint) {
    line(a + 2 * t, 2 * L + 4 * t, a + L / 2, 2 * L + 4 * t);
  } else if (code == kColon) {
    line(a + 4 * t, L, a + L / 2 + 2 * t, L);
    line(a + 4 * t, 2 * L + t, a + L / 2 + 2 * t, 2 * L + t);
  } else {
    if (code & 0x80) line(a + 2 * t, t, a + L, t);
    if (code & 0x40) line(a + L + t, 2 * t, a + L + t, L + 2 * t);
    if (code & 0x20) line(a + L + t, L + 4 * t, a + L + t, 2 * L + 3 * t);
    if (code & 0x10) line(a + 2 * t, 2 * L + 4 * t, a + L, 2 * L + 4 * t);
    if (code & 0x08) line(a + t, L + 4 * t, a + t, 2 * L + 3 * t);
    if (code & 0x04) line(a + t, 2 * t, a + t, L + 2 * t);
    if (code & 0x02) line(a + 2 * t, L + 3 * t, a + L, L + 3 * t);
  }
  pDC->SelectObject(old);
}

void CStaticCounter::OnPaint() {
  CRect rc;
  GetClientRect(&rc);
  CPaintDC paint(this);
  CStaticDC dc(&paint, rc);
  dc.FillSolidRect(&rc, m_crBack);
  ComputeMetrics(rc.Height());

  const CString s = DisplayText();
  const std::vector<int> xs = CellPositions(s);
  const COLORREF unlit = UnlitColor();
  for (int i = 0; i < s.GetLength(); ++i) {
    if (m_bShowUnlit && s[i] != u':') DrawSegments(&dc, xs[i], 0xFE, unlit);
    if (const int code = SegmentCode(s[i])) DrawSegments(&dc, xs[i], code, m_crLit);
  }

  if (m_bBar) {
    CRect bar(rc.left, rc.bottom - m_nBarHeight, rc.right, rc.bottom);
    dc.FillSolidRect(&bar, GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(&bar, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  }
}
