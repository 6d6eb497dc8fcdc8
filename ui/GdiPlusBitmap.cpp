#include "ui/GdiPlusBitmap.h"

#include <cstring>
#include <span>
#include <string_view>

#include "platform/gdiplus/ResourceImages.h"
#include "platform/win32/files/Resources.h"

namespace {

std::span<const std::uint8_t> FindResourceBytes(UINT nId, LPCWSTR pszType) {
  const std::u16string_view type = pszType ? std::u16string_view(pszType) : std::u16string_view(u"PNG");
  if (type.size() == 3 && (type[0] | 0x20) == u'p' && (type[1] | 0x20) == u'n' && (type[2] | 0x20) == u'g')
    return tv::platform::FindPngResource(nId & 0xFFFF);
  return tv::platform::FindBinaryResource(type, nId & 0xFFFF);
}

// A movable global block holding a copy of the bytes; NULL when they are empty or memory runs out.
HGLOBAL CopyToGlobal(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!block) return nullptr;
  void* p = GlobalLock(block);
  if (!p) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(p, bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

// Decodes PNG resource nPngId into a new bitmap; nullptr when that fails.
}  // namespace

void CGdiPlusBitmapResource::Empty() {
  CGdiPlusBitmap::Empty();
  if (m_hBuffer) {
    GlobalUnlock(m_hBuffer);
    GlobalFree(m_hBuffer);
    m_hBuffer = nullptr;
  }
}

bool CGdiPlusBitmapResource::Load(UINT nId, LPCWSTR pszType) {
  Empty();
  m_hBuffer = CopyToGlobal(FindResourceBytes(nId, pszType));
  if (!m_hBuffer) return false;
  if (!GlobalLock(m_hBuffer)) {
    GlobalFree(m_hBuffer);
    m_hBuffer = nullptr;
    return false;
  }
  IStream* stream = nullptr;
  if (CreateStreamOnHGlobal(m_hBuffer, FALSE, &stream) == S_OK && stream) {
    m_pBitmap = Gdiplus::Bitmap::FromStream(stream);
    stream->Release();
    if (m_pBitmap && m_pBitmap->GetLastStatus() == Gdiplus::Ok) return true;
  }
  Empty();
  return false;
}

Gdiplus::Bitmap* DecodePngResource(UINT nPngId) { return tv::platform::NewBitmapOfPngResource(nPngId); }

void DrawPngResource(Gdiplus::Graphics& g, int x, int y, UINT nPngId) {
  Gdiplus::Bitmap* bitmap = DecodePngResource(nPngId);
  if (!bitmap) return;
  {
    Gdiplus::CachedBitmap cached(bitmap, &g);
    g.DrawCachedBitmap(&cached, x, y);
  }
  delete bitmap;
}

void DrawPngResourceScaled(Gdiplus::Graphics& g, int x, int y, int cx, int cy, UINT nPngId) {
  Gdiplus::Bitmap* bitmap = DecodePngResource(nPngId);
  if (!bitmap) return;
  g.DrawImage(bitmap, x, y, cx, cy);
  delete bitmap;
}
