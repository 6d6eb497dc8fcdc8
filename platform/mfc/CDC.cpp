#include <QImage>
#include <QPoint>
#include <QRegion>

#include "platform/mfc/CDC.h"

#include <memory>
#include <unordered_map>

#include "platform/internal/win32/gdi/GdiQt.h"

namespace {

std::unordered_map<HDC, std::unique_ptr<CDC>>& TempMap() {
  thread_local std::unordered_map<HDC, std::unique_ptr<CDC>> map;
  return map;
}

}  // namespace

CDC::~CDC() {
  if (m_hDC && !m_temporary) ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC hdc) {
  if (!hdc) return nullptr;
  auto& map = TempMap();
  auto it = map.find(hdc);
  if (it != map.end()) return it->second.get();
  if (map.size() >= 256) {
    for (auto i = map.begin(); i != map.end();) {
      if (::GetObjectType(i->first) == 0)
        i = map.erase(i);
      else
        ++i;
    }
  }
  auto dc = std::make_unique<CDC>();
  dc->m_hDC = dc->m_hAttribDC = hdc;
  dc->m_temporary = true;
  CDC* result = dc.get();
  map.emplace(hdc, std::move(dc));
  return result;
}

void CDC::DeleteTempMap() { TempMap().clear(); }

BOOL CDC::Attach(HDC hdc) {
  if (!hdc) return FALSE;
  m_hDC = m_hAttribDC = hdc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  return h;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  HDC h = Detach();
  TempMap().erase(h);
  return ::DeleteDC(h);
}

BOOL CDC::BindTarget(QImage* target, const QPoint& origin, const QRegion& clip) {
  if (m_hDC) return tv::gdi::BindDC(m_hDC, target, origin, clip) ? TRUE : FALSE;
  return Attach(tv::gdi::CreateBoundDC(target, origin, clip));
}

CPoint CDC::SetWindowOrg(int x, int y) {
  POINT previous{0, 0};
  ::SetWindowOrgEx(m_hDC, x, y, &previous);
  return previous;
}
CPoint CDC::GetWindowOrg() const {
  POINT p{0, 0};
  ::GetWindowOrgEx(m_hDC, &p);
  return p;
}
CPoint CDC::OffsetWindowOrg(int dx, int dy) {
  POINT previous{0, 0};
  ::OffsetWindowOrgEx(m_hDC, dx, dy, &previous);
  return previous;
}
CPoint CDC::SetViewportOrg(int x, int y) {
  POINT previous{0, 0};
  ::SetViewportOrgEx(m_hDC, x, y, &previous);
  return previous;
}
CPoint CDC::GetViewportOrg() const {
  POINT p{0, 0};
  ::GetViewportOrgEx(m_hDC, &p);
  return p;
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
  POINT previous{0, 0};
  ::OffsetViewportOrgEx(m_hDC, dx, dy, &previous);
  return previous;
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  ::SetBkColor(m_hDC, color);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  const RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
  FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

CPoint CDC::MoveTo(int x, int y) {
  POINT previous{0, 0};
  ::MoveToEx(m_hDC, x, y, &previous);
  return previous;
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
  SIZE s{0, 0};
  ::GetTextExtentPoint32W(m_hDC, text, count, &s);
  return s;
}
