#include "ui/BitmapSlider.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "ui/GdiPlusBitmap.h"
#include "ui/MemCDC.h"

namespace {

constexpr UINT kChannelPng = 480;
constexpr UINT kChannelActivePng = 481;
constexpr UINT kThumbPng = 482;
constexpr UINT kThumbActivePng = 483;

// Loads a PNG resource for its size only.
bool MeasurePng(UINT id, int* width, int* height) {
  CGdiPlusBitmapResource image;
  if (!image.Load(id, u"PNG")) return false;
  *width = static_cast<int>(image.m_pBitmap->GetWidth());
  *height = static_cast<int>(image.m_pBitmap->GetHeight());
  return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(CBitmapSlider, CStatic)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_CAPTURECHANGED()
  ON_WM_GETDLGCODE()
  ON_WM_KEYDOWN()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_CREATE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

void CBitmapSlider::SetRange(int nMin, int nMax) {
  m_nMin = nMin;
  m_nMax = nMax;
}

void CBitmapSlider::SetPageSize(int nPage) { m_nPage = nPage; }

int CBitmapSlider::Limit(int nPos) const {
  if (nPos > m_nMax) nPos = m_nMax;
  if (nPos < m_nMin) nPos = m_nMin;
  return nPos;
}

void CBitmapSlider::SetPos(int nPos) {
  m_nPos = Limit(nPos);
  if (m_hWnd) Invalidate(TRUE);
}

BOOL CBitmapSlider::LoadChannelImages() {
  m_nChannelId = kChannelPng;
  m_nChannelActiveId = kChannelActivePng;
  MeasurePng(m_nChannelId, &m_nChannelWidth, &m_nChannelHeight);
  return TRUE;
}

BOOL CBitmapSlider::LoadThumbImages() {
  m_nThumbId = kThumbPng;
  m_nThumbActiveId = kThumbActivePng;
  MeasurePng(m_nThumbId, &m_nThumbWidth, &m_nThumbHeight);
  return TRUE;
}

int CBitmapSlider::PosToPixel(int nPos) const {
  const int half = m_nThumbWidth / 2;
  if (m_nMax == m_nMin) return half;
  double offset = static_cast<double>(m_nChannelWidth - m_nThumbWidth) * (nPos - static_cast<double>(m_nMin)) /
                  (static_cast<double>(m_nMax) - m_nMin);
  // A position far outside the range stays a drawable pixel.
  offset = std::clamp(offset, -1e6, 1e6);
  return half + static_cast<int>(offset);
}

int CBitmapSlider::PixelToPos(int x) const {
  const int run = m_nChannelWidth - m_nThumbWidth;
  if (m_nMax == m_nMin || run == 0) return Limit(m_nMin);
  const double pos =
      static_cast<double>(x - m_nThumbWidth / 2) / run * (static_cast<double>(m_nMax) - m_nMin) + m_nMin;
  if (pos >= m_nMax) return Limit(m_nMax);
  if (pos <= m_nMin) return Limit(m_nMin);
  return Limit(static_cast<int>(pos));
}

void CBitmapSlider::PostToParent(UINT message, WPARAM wParam, LPARAM lParam) const {
  if (CWnd* parent = GetParent()) parent->PostMessage(message, wParam, lParam);
}

BOOL CBitmapSlider::OnEraseBkgnd(CDC*) { return TRUE; }

void CBitmapSlider::OnPaint() {
  CPaintDC paint(this);
  CMemCDC dc(&paint, FALSE, CRect(0, 0, 0, 0));
  CRect client;
  GetClientRect(&client);

  // What no image covers shows the parent's background.
  HBRUSH back = nullptr;
  if (CWnd* parent = GetParent())
    back = reinterpret_cast<HBRUSH>(
        parent->SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(m_hWnd)));
  if (!back || back == GetSysColorBrush(COLOR_3DFACE) || back == GetSysColorBrush(COLOR_WINDOW))
    dc.FillSolidRect(&client, tv::win::kControlBack);
  else
    ::FillRect(dc.m_hDC, &client, back);

  Gdiplus::Graphics graphics(dc.m_hDC);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  const int px = PosToPixel(m_nPos);

  if (m_nChannelId != 0) {
    CGdiPlusBitmapResource channel;
    if (channel.Load(m_nChannelId, u"PNG")) {
      m_nChannelWidth = static_cast<int>(channel.m_pBitmap->GetWidth());
      m_nChannelHeight = static_cast<int>(channel.m_pBitmap->GetHeight());
      CGdiPlusBitmapResource active;
      if (m_nChannelActiveId == 0 || !active.Load(m_nChannelActiveId, u"PNG")) {
        graphics.DrawImage(channel, 0, 0, m_nChannelWidth, m_nChannelHeight);
      } else {
        const int wa = static_cast<int>(active.m_pBitmap->GetWidth());
        const int ha = static_cast<int>(active.m_pBitmap->GetHeight());
        if (wa > px)
          graphics.DrawImage(channel, Gdiplus::Rect(px, 0, wa - px, ha), px, 0, wa - px, ha, Gdiplus::UnitPixel);
        if (px > 0)
          graphics.DrawImage(active, Gdiplus::Rect(0, 0, px, ha), 0, 0, px, ha, Gdiplus::UnitPixel);
      }
    }
  }

  if (m_nThumbId != 0) {
    // The active thumb shows while the thumb is dragged.
    CGdiPlusBitmapResource thumb;
    const bool loaded = (m_bDragging && m_nThumbActiveId != 0 && thumb.Load(m_nThumbActiveId, u"PNG")) ||
                        thumb.Load(m_nThumbId, u"PNG");
    if (loaded) {
      const int tw = static_cast<int>(thumb.m_pBitmap->GetWidth());
      const int th = static_cast<int>(thumb.m_pBitmap->GetHeight());
      const int height = m_nChannelHeight > 0 ? m_nChannelHeight : client.Height();
      graphics.DrawImage(thumb, px - tw / 2, height / 2 - th / 2, tw, th);
    }
  }
}

void CBitmapSlider::DragTo(int x) {
  const int half = m_nThumbWidth / 2;
  if (x < half) x = half;
  if (x > m_nChannelWidth - half) x = m_nChannelWidth - half;
  if (x == PosToPixel(m_nPos)) return;
  m_nPos = PixelToPos(x);
  Invalidate(TRUE);
  PostToParent(WM_BITMAPSLIDER_MOVING, static_cast<WPARAM>(GetDlgCtrlID()), m_nPos);
}

// The mouse belongs to the slider alone: the trackbar underneath would track it over its own
// range and tell the parent a second time that the change has ended.
void CBitmapSlider::OnLButtonDown(UINT, CPoint point) {
  SetCapture();
  SetFocus();
  m_bDragging = TRUE;
  const int d = point.x - PosToPixel(m_nPos);
  m_nGrabOffset = std::abs(d) <= m_nThumbWidth / 2 ? d : 0;
  DragTo(point.x - m_nGrabOffset);
  Invalidate(TRUE);
}

void CBitmapSlider::OnMouseMove(UINT, CPoint point) {
  if (!m_bDragging) return;
  DragTo(point.x - m_nGrabOffset);
}

void CBitmapSlider::OnLButtonUp(UINT, CPoint) {
  m_bDragging = FALSE;
  if (GetCapture() == this) ReleaseCapture();
  Invalidate(TRUE);
  PostToParent(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(m_nPos & 0xFFFF)),
               reinterpret_cast<LPARAM>(m_hWnd));
}

// A drag whose capture is taken away ends without a release.
void CBitmapSlider::OnCaptureChanged(CWnd*) {
  if (m_bDragging) {
    m_bDragging = FALSE;
    Invalidate(TRUE);
  }
  Default();
}

UINT CBitmapSlider::OnGetDlgCode() {
  if (GetKeyState(VK_TAB) < 0) return CStatic::OnGetDlgCode();
  return DLGC_WANTALLKEYS;
}

void CBitmapSlider::OnKeyDown(UINT nChar, UINT, UINT) {
  int64_t pos = 0;
  bool handled = true;
  switch (nChar) {
    case VK_PRIOR: pos = static_cast<int64_t>(m_nPos) - m_nPage; break;
    case VK_NEXT: pos = static_cast<int64_t>(m_nPos) + m_nPage; break;
    case VK_END: pos = m_nMax; break;
    case VK_HOME: pos = m_nMin; break;
    case VK_LEFT:
    case VK_UP: pos = static_cast<int64_t>(m_nPos) - 1; break;
    case VK_RIGHT:
    case VK_DOWN: pos = static_cast<int64_t>(m_nPos) + 1; break;
    default: handled = false; break;
  }
  if (handled) {
    if (pos > m_nMax) pos = m_nMax;
    if (pos < m_nMin) pos = m_nMin;
    m_nPos = static_cast<int>(pos);
    Invalidate(TRUE);
    PostToParent(WM_BITMAPSLIDER_MOVED, static_cast<WPARAM>(GetDlgCtrlID()), m_nPos);
  }
  Default();
}

void CBitmapSlider::OnSetFocus(CWnd*) {
  Default();
  Invalidate(TRUE);
}

void CBitmapSlider::OnKillFocus(CWnd*) {
  Default();
  Invalidate(TRUE);
}

int CBitmapSlider::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }

void CBitmapSlider::OnDestroy() { Default(); }
