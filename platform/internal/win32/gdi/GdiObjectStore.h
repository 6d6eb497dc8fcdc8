// Internal to the GDI stand-in: the register of live objects and the makers of the objects
// that GdiObjects.cpp, GdiDeviceContexts.cpp and GdiBitmapsRegions.cpp share.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRegion>

#include <mutex>
#include <unordered_set>

#include "platform/internal/win32/gdi/GdiObjects.h"

namespace tv::gdi {

// The addresses of every live object (a handle is one of them), under its mutex.
std::mutex& RegistryMutex();
std::unordered_set<const void*>& Registry();

// Whether a surface of w x h pixels may be made (sides and pixel count bounded).
bool SizeAcceptable(int w, int h);
QImage NewSurface(int w, int h, QImage::Format format = QImage::Format_RGB32);
Bitmap* NewBitmap(QImage image, int bpp = 32);
void RetainState(DcState& s);
void ReleaseState(DcState& s);
Dc* NewDc(bool memory);
// SIMPLEREGION, COMPLEXREGION or NULLREGION.
int RegionType(const QRegion& r);
QRegion FromPath(const QPainterPath& path);

}  // namespace tv::gdi
