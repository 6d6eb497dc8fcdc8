#include "platform/mfc/CGdiObject.h"

#include <memory>
#include <unordered_map>

#include "platform/mfc/CDC.h"

namespace {

constexpr size_t kTrimAt = 512;

// This thread's temporary wrappers, by handle.
std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>>& TempMap() {
  thread_local std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> map;
  return map;
}

void Trim(std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>>& map) {
  if (map.size() < kTrimAt) return;
  for (auto it = map.begin(); it != map.end();) {
    if (::GetObjectType(it->first) == 0)
      it = map.erase(it);
    else
      ++it;
  }
}

}  // namespace

template <class T>
T* CGdiObject::TempWrapper(HGDIOBJ object) {
  if (!object) return nullptr;
  auto& map = TempMap();
  auto it = map.find(object);
  if (it != map.end()) {
    if (auto* typed = dynamic_cast<T*>(it->second.get())) return typed;
    it->second->m_hObject = nullptr;
    map.erase(it);
  }
  Trim(map);
  auto wrapper = std::make_unique<T>();
  wrapper->m_hObject = object;
  wrapper->m_temporary = true;
  T* result = wrapper.get();
  map.emplace(object, std::move(wrapper));
  return result;
}

CGdiObject::~CGdiObject() {
  if (!m_temporary) DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ object) {
  if (!object) return FALSE;
  if (m_hObject && !m_temporary) ::DeleteObject(m_hObject);
  m_hObject = object;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  HGDIOBJ h = Detach();
  auto& map = TempMap();
  auto it = map.find(h);
  if (it != map.end() && it->second.get() != this) it->second->m_hObject = nullptr, map.erase(it);
  return ::DeleteObject(h);
}

BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return TempWrapper<CGdiObject>(object); }
void CGdiObject::DeleteTempMap() { TempMap().clear(); }

CPen* CPen::FromHandle(HPEN pen) { return TempWrapper<CPen>(pen); }
CBrush* CBrush::FromHandle(HBRUSH brush) { return TempWrapper<CBrush>(brush); }
CFont* CFont::FromHandle(HFONT font) { return TempWrapper<CFont>(font); }
CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return TempWrapper<CBitmap>(bitmap); }
CRgn* CRgn::FromHandle(HRGN region) { return TempWrapper<CRgn>(region); }

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
  return bitmap ? Attach(::CreatePatternBrush(static_cast<HBITMAP>(*bitmap))) : FALSE;
}

BOOL CFont::CreatePointFont(int pointSize, LPCWSTR faceName, CDC* dc) {
  LOGFONTW lf{};
  lf.lfHeight = pointSize;
  lf.lfCharSet = DEFAULT_CHARSET;
  if (faceName)
    for (int i = 0; i < LF_FACESIZE - 1 && faceName[i]; ++i) lf.lfFaceName[i] = faceName[i];
  return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTW* font, CDC*) {
  if (!font) return FALSE;
  LOGFONTW lf = *font;
  // Tenths of a point to a character height in pixels at 96 dots per inch, rounded.
  const int tenths = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  lf.lfHeight = -((tenths * 96 + 360) / 720);
  return CreateFontIndirect(&lf);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}
