#include "ui/TextProgressCtrl.h"

#include <algorithm>

#include "ui/MemCDC.h"

int g_nMarqueeStep = 1;

BEGIN_MESSAGE_MAP(CTextProgressCtrl, CProgressCtrl)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
  ON_MESSAGE(PBM_SETRANGE, &CTextProgressCtrl::OnSetRange)
  ON_MESSAGE(PBM_SETPOS, &CTextProgressCtrl::OnSetPos)
  ON_MESSAGE(PBM_DELTAPOS, &CTextProgressCtrl::OnDeltaPos)
  ON_MESSAGE(PBM_SETSTEP, &CTextProgressCtrl::OnSetStep)
  ON_MESSAGE(PBM_STEPIT, &CTextProgressCtrl::OnStepIt)
  ON_MESSAGE(PBM_SETRANGE32, &CTextProgressCtrl::OnSetRange32)
  ON_MESSAGE(PBM_GETRANGE, &CTextProgressCtrl::OnGetRange)
  ON_MESSAGE(PBM_GETPOS, &CTextProgressCtrl::OnGetPos)
  ON_MESSAGE(PBM_SETBARCOLOR, &CTextProgressCtrl::OnSetBarColor)
  ON_MESSAGE(PBM_SETMARQUEE, &CTextProgressCtrl::OnSetMarquee)
  ON_MESSAGE(PBM_GETBKCOLOR, &CTextProgressCtrl::OnGetBkColor)
  ON_MESSAGE(PBM_GETBARCOLOR, &CTextProgressCtrl::OnGetBarColor)
  ON_MESSAGE(CCM_SETBKCOLOR, &CTextProgressCtrl::OnSetBkColor)
  ON_MESSAGE(WM_TPC_SETTEXTCOLOR, &CTextProgressCtrl::OnSetTextColor)
  ON_MESSAGE(WM_TPC_GETTEXTCOLOR, &CTextProgressCtrl::OnGetTextColor)
  ON_MESSAGE(WM_TPC_SETBARTEXTCOLOR, &CTextProgressCtrl::OnSetBarTextColor)
  ON_MESSAGE(WM_TPC_GETBARTEXTCOLOR, &CTextProgressCtrl::OnGetBarTextColor)
  ON_MESSAGE(WM_TPC_SETPERCENTTEXT, &CTextProgressCtrl::OnSetPercentText)
  ON_MESSAGE(WM_TPC_SETALIGN, &CTextProgressCtrl::OnSetAlign)
  ON_MESSAGE(WM_TPC_SETMARQUEEPERCENT, &CTextProgressCtrl::OnSetMarqueePercent)
END_MESSAGE_MAP()

namespace {

COLORREF Resolve(COLORREF c, int sysColor) { return c == CLR_DEFAULT ? GetSysColor(sysColor) : c; }

LRESULT PackRange(int lo, int hi) {
  return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(lo & 0xFFFF), static_cast<WORD>(hi & 0xFFFF)));
}

// The control's font, else its parent's, else the stock GUI font.
CFont* PaintFont(const CWnd* wnd) {
  CFont* font = wnd->GetFont();
  if ((!font || !font->m_hObject) && wnd->GetParent()) font = wnd->GetParent()->GetFont();
  if (!font || !font->m_hObject) font = CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  return font;
}

// The client area split into the bar and the background on either side of it.
struct BarParts {
  CRect bar;
  CRect back1;
  CRect back2;
};

// Left to right; a marquee block ends at the position and is marqueePercent of the width long.
BarParts SplitHorizontal(const CRect& r, double f, bool marquee, int marqueePercent) {
  BarParts parts;
  parts.bar = r;
  const int e = r.left + static_cast<int>(r.Width() * f);
  if (!marquee) {
    parts.bar.right = std::min(e, static_cast<int>(r.right));
    parts.back1 = CRect(parts.bar.right, r.top, r.right, r.bottom);
    return parts;
  }
  const int s = e - (r.Width() * marqueePercent + 50) / 100;
  parts.bar.left = std::max(s, static_cast<int>(r.left));
  parts.bar.right = std::min(e, static_cast<int>(r.right));
  if (s > r.left) parts.back1 = CRect(r.left, r.top, s, r.bottom);
  if (e < r.right) parts.back2 = CRect(e, r.top, r.right, r.bottom);
  return parts;
}

// Bottom to top; a marquee block starts at the position and is marqueePercent of the height long.
BarParts SplitVertical(const CRect& r, double f, bool marquee, int marqueePercent) {
  BarParts parts;
  parts.bar = r;
  const int top = r.bottom - static_cast<int>(r.Height() * f);
  if (!marquee) {
    parts.bar.top = std::max(top, static_cast<int>(r.top));
    parts.back1 = CRect(r.left, r.top, r.right, parts.bar.top);
    return parts;
  }
  const int end = top + (r.Height() * marqueePercent + 50) / 100;
  parts.bar.top = std::max(top, static_cast<int>(r.top));
  parts.bar.bottom = std::min(end, static_cast<int>(r.bottom));
  if (top > r.top) parts.back1 = CRect(r.left, r.top, r.right, top);
  if (end < r.bottom) parts.back2 = CRect(r.left, end, r.right, r.bottom);
  return parts;
}

struct TextOrigin {
  int x = 0;
  int y = 0;
};

// Where text of the given extent starts for the alignment (0 start, 2 end, else centred); the
// vertical text runs upwards, so its origin is at its bottom.
TextOrigin PlaceText(const CRect& r, CSize size, bool vertical, int align) {
  TextOrigin o;
  if (!vertical) {
    if (align == 0)
      o.x = r.left + 2;
    else if (align == 2)
      o.x = r.right - size.cx - 3;
    else
      o.x = r.left + (r.Width() - size.cx) / 2;
    o.y = r.top + (r.Height() - size.cy) / 2;
  } else {
    if (align == 0)
      o.y = r.bottom - 3;
    else if (align == 2)
      o.y = r.top + 2 + size.cx;
    else
      o.y = r.top + size.cx + (r.Height() - size.cx) / 2;
    o.x = r.left + (r.Width() - size.cy) / 2;
  }
  return o;
}

// The rotated copy of the font the vertical bar writes with, made once.
void EnsureVerticalFont(CFont& vertical, CFont* font) {
  if (vertical.m_hObject) return;
  LOGFONTW lf{};
  if (font && font->m_hObject) font->GetLogFont(&lf);
  lf.lfEscapement = 900;
  lf.lfOrientation = 900;
  vertical.CreateFontIndirect(&lf);
}

}  // namespace

void CTextProgressCtrl::Redraw() {
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

int CTextProgressCtrl::PositionTop() const {
  if (m_hWnd && (GetStyle() & PBS_MARQUEE))
    return static_cast<int>(((m_nMarqueePercent + 100.0) * m_nMax + 0.5) / 100.0);
  return m_nMax;
}

LRESULT CTextProgressCtrl::StorePos(int pos) {
  pos = std::max(pos, m_nMin);
  pos = std::min(pos, PositionTop());
  return Replace(m_nPos, pos);
}

LRESULT CTextProgressCtrl::OnSetRange(WPARAM, LPARAM lParam) {
  const LRESULT old = PackRange(m_nMin, m_nMax);
  m_nMin = LOWORD(lParam);
  m_nMax = HIWORD(lParam);
  return old;
}

LRESULT CTextProgressCtrl::OnSetRange32(WPARAM wParam, LPARAM lParam) {
  const LRESULT old = PackRange(m_nMin, m_nMax);
  m_nMin = static_cast<int>(wParam);
  m_nMax = static_cast<int>(lParam);
  return old;
}

LRESULT CTextProgressCtrl::OnSetPos(WPARAM wParam, LPARAM) { return StorePos(static_cast<int>(wParam)); }
LRESULT CTextProgressCtrl::OnDeltaPos(WPARAM wParam, LPARAM) { return StorePos(m_nPos + static_cast<int>(wParam)); }

LRESULT CTextProgressCtrl::OnSetStep(WPARAM wParam, LPARAM) {
  const int old = m_nStep;
  m_nStep = static_cast<int>(wParam);
  return old;
}

LRESULT CTextProgressCtrl::OnStepIt(WPARAM, LPARAM) {
  int n = m_nPos + m_nStep;
  if (n < m_nMin) n = m_nMax - (m_nMin - n);
  if (n > m_nMax) n = m_nMin + (n - m_nMax);
  return StorePos(n);
}

LRESULT CTextProgressCtrl::OnGetRange(WPARAM wParam, LPARAM lParam) {
  if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) {
    range->iLow = m_nMin;
    range->iHigh = m_nMax;
  }
  return wParam ? m_nMin : m_nMax;
}

LRESULT CTextProgressCtrl::OnGetPos(WPARAM, LPARAM) { return m_nPos; }

LRESULT CTextProgressCtrl::OnSetBarColor(WPARAM, LPARAM lParam) { return Replace(m_crBar, static_cast<COLORREF>(lParam)); }
LRESULT CTextProgressCtrl::OnSetBkColor(WPARAM, LPARAM lParam) { return Replace(m_crBk, static_cast<COLORREF>(lParam)); }
LRESULT CTextProgressCtrl::OnSetTextColor(WPARAM, LPARAM lParam) { return Replace(m_crText, static_cast<COLORREF>(lParam)); }
LRESULT CTextProgressCtrl::OnSetBarTextColor(WPARAM, LPARAM lParam) { return Replace(m_crTextOnBar, static_cast<COLORREF>(lParam)); }
LRESULT CTextProgressCtrl::OnSetPercentText(WPARAM wParam, LPARAM) { return Replace(m_bPercentText, static_cast<BOOL>(wParam)); }
LRESULT CTextProgressCtrl::OnSetAlign(WPARAM wParam, LPARAM) { return Replace(m_nAlign, static_cast<int>(wParam)); }

LRESULT CTextProgressCtrl::OnSetMarqueePercent(WPARAM wParam, LPARAM) {
  m_nMarqueePercent = static_cast<int>(wParam);
  Redraw();
  return static_cast<LRESULT>(wParam);
}

LRESULT CTextProgressCtrl::OnSetMarquee(WPARAM wParam, LPARAM lParam) {
  m_bPercentText = FALSE;
  if (wParam) {
    ModifyStyle(0, PBS_MARQUEE);
    SetTimer(1, static_cast<UINT>(lParam), nullptr);
  } else {
    KillTimer(1);
    ModifyStyle(PBS_MARQUEE, 0);
  }
  Redraw();
  return static_cast<LRESULT>(wParam);
}

LRESULT CTextProgressCtrl::OnGetBkColor(WPARAM, LPARAM) { return Resolve(m_crBk, COLOR_BTNFACE); }
LRESULT CTextProgressCtrl::OnGetBarColor(WPARAM, LPARAM) { return Resolve(m_crBar, COLOR_HIGHLIGHT); }
LRESULT CTextProgressCtrl::OnGetTextColor(WPARAM, LPARAM) { return Resolve(m_crText, COLOR_WINDOWTEXT); }
LRESULT CTextProgressCtrl::OnGetBarTextColor(WPARAM, LPARAM) { return Resolve(m_crTextOnBar, COLOR_WINDOW); }

void CTextProgressCtrl::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != 1) return;
  const int p = static_cast<int>(SendMessage(PBM_GETPOS));
  if (g_nMarqueeStep == 1 && p >= PositionTop()) g_nMarqueeStep = -1;
  else if (g_nMarqueeStep == -1 && p <= m_nMin) g_nMarqueeStep = 1;
  SendMessage(PBM_SETPOS, static_cast<WPARAM>(p + g_nMarqueeStep));
}

BOOL CTextProgressCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

CString CTextProgressCtrl::GetProgressText() const {
  const double f = m_nMax > m_nMin ? static_cast<double>(m_nPos - m_nMin) / (m_nMax - m_nMin) : 0.0;
  CString text;
  if (m_bPercentText)
    text.Format(u"%d%%", static_cast<int>(f * 100 + 0.5));
  else
    text.Format(u"[%d / %d] (%.1f %%)", m_nPos, m_nMax, f * 100);
  return text;
}

void CTextProgressCtrl::OnPaint() {
  CPaintDC paint(this);
  if (m_nMin >= m_nMax) return;
  CMemCDC dc(&paint, FALSE, CRect(0, 0, 0, 0));

  const COLORREF crBar = Resolve(m_crBar, COLOR_HIGHLIGHT);
  const COLORREF crBk = Resolve(m_crBk, COLOR_BTNFACE);
  const COLORREF crText = Resolve(m_crText, COLOR_WINDOWTEXT);
  const COLORREF crTextOnBar = Resolve(m_crTextOnBar, COLOR_WINDOW);

  CFont* font = PaintFont(this);
  CFont* oldFont = nullptr;
  if (font && font->m_hObject) oldFont = dc.SelectObject(font);

  CRect r;
  GetClientRect(&r);
  const double f = static_cast<double>(m_nPos - m_nMin) / (m_nMax - m_nMin);
  const DWORD style = GetStyle();
  const bool vertical = (style & PBS_VERTICAL) != 0;
  const bool marquee = (style & PBS_MARQUEE) != 0;
  const BarParts parts = vertical ? SplitVertical(r, f, marquee, m_nMarqueePercent)
                                  : SplitHorizontal(r, f, marquee, m_nMarqueePercent);
  if (!parts.back1.IsRectEmpty()) dc.FillSolidRect(&parts.back1, crBk);
  if (!parts.bar.IsRectEmpty()) dc.FillSolidRect(&parts.bar, crBar);
  if (!parts.back2.IsRectEmpty()) dc.FillSolidRect(&parts.back2, crBk);

  if (vertical) EnsureVerticalFont(m_fontVertical, font);
  if (vertical && m_fontVertical.m_hObject) {
    CFont* previous = dc.SelectObject(&m_fontVertical);
    if (!oldFont) oldFont = previous;
  }

  const CString text = GetProgressText();
  const TextOrigin at = PlaceText(r, dc.GetTextExtent(text), vertical, m_nAlign);
  dc.SetBkMode(TRANSPARENT);
  auto drawIn = [&](const CRect& part, COLORREF color) {
    if (part.IsRectEmpty()) return;
    dc.SetTextColor(color);
    dc.ExtTextOut(at.x, at.y, ETO_CLIPPED, &part, text, nullptr);
  };
  drawIn(parts.back1, crText);
  drawIn(parts.bar, crTextOnBar);
  drawIn(parts.back2, crText);

  if (oldFont) dc.SelectObject(oldFont);
}
