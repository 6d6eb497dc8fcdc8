// GDI+ bitmaps of the program's PNG resources, and drawing a PNG resource straight onto a
// GDI+ surface.
#pragma once

#include "platform/gdiplus/GdiPlus.h"
#include "platform/win32/kernel/GlobalMemory.h"
#include "platform/win32/kernel/WinTypes.h"

// Owns one decoded bitmap (NULL when nothing is loaded).
class CGdiPlusBitmap {
 public:
  CGdiPlusBitmap() = default;
  virtual ~CGdiPlusBitmap() { Empty(); }
  CGdiPlusBitmap(const CGdiPlusBitmap&) = delete;
  CGdiPlusBitmap& operator=(const CGdiPlusBitmap&) = delete;

  void Empty() {
    delete m_pBitmap;
    m_pBitmap = nullptr;
  }
  operator Gdiplus::Bitmap*() const { return m_pBitmap; }

  Gdiplus::Bitmap* m_pBitmap = nullptr;
};

// A bitmap decoded from a resource through a memory stream. The resource bytes are copied into
// a private global block that stays locked while the bitmap lives.
class CGdiPlusBitmapResource : public CGdiPlusBitmap {
 public:
  CGdiPlusBitmapResource() = default;
  ~CGdiPlusBitmapResource() override { Empty(); }

  // Resource nId of type pszType ("PNG", or a binary resource type) from the program's
  // resources. False when it is missing, empty or cannot be decoded; nothing is held then.
  bool Load(UINT nId, LPCWSTR pszType = u"PNG");
  void Empty();

  HGLOBAL m_hBuffer = nullptr;
};

// A bitmap of PNG resource nPngId; the caller deletes it. nullptr when it is missing or cannot
// be decoded. Each resource is decoded once: bitmaps of the same resource share its pixels until
// one is drawn on.
Gdiplus::Bitmap* DecodePngResource(UINT nPngId);

// Draws PNG resource nPngId at (x, y) in its natural size; a missing resource draws nothing.
void DrawPngResource(Gdiplus::Graphics& g, int x, int y, UINT nPngId);
// The same, scaled into (x, y, cx, cy).
void DrawPngResourceScaled(Gdiplus::Graphics& g, int x, int y, int cx, int cy, UINT nPngId);
