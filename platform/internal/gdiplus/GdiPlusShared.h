// Internal to platform/gdiplus: what its files share (GdiPlus.cpp for Graphics, the images and
// the brushes, fonts and paths): the painter on a Graphics' target and the conversions to Qt.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/internal/gdiplus/GdiPlusData.h"
#include "platform/internal/win32/gdi/GdiObjects.h"

namespace Gdiplus {

constexpr qreal kDpi = tv::gdi::kDotsPerMeter * 0.0254;
constexpr qsizetype kMaxEncoded = qsizetype{256} * 1024 * 1024;
constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;
// A painter on the Graphics' target with its transform, clip and modes.
class Canvas {
 public:
  explicit Canvas(GraphicsData& g) {
    QPainter* p = nullptr;
    if (g.hdc) {
      tv::gdi::Dc* dc = tv::gdi::AsDc(g.hdc);
      if (!dc) return;
      m_dc.emplace(*dc);
      if (!m_dc->active()) return;
      p = &m_dc->painter();
    } else if (g.image && g.image->Data() && !g.image->Data()->image.isNull()) {
      if (!m_own.begin(&g.image->Data()->image)) return;
      p = &m_own;
    } else {
      return;
    }
    if (g.state.clip) p->setClipPath(*g.state.clip, Qt::IntersectClip);
    p->setTransform(g.state.transform, true);
    const SmoothingMode s = g.state.smoothing;
    p->setRenderHint(QPainter::Antialiasing, s == SmoothingModeHighQuality || s == SmoothingModeAntiAlias ||
                                                 s == SmoothingModeAntiAlias8x8);
    const TextRenderingHint t = g.state.textHint;
    p->setRenderHint(QPainter::TextAntialiasing, t != TextRenderingHintSingleBitPerPixel &&
                                                     t != TextRenderingHintSingleBitPerPixelGridFit);
    const InterpolationMode i = g.state.interpolation;
    p->setRenderHint(QPainter::SmoothPixmapTransform, i != InterpolationModeNearestNeighbor);
    if (g.state.compositing == CompositingModeSourceCopy) p->setCompositionMode(QPainter::CompositionMode_Source);
    m_painter = p;
  }
  bool active() const { return m_painter != nullptr; }
  QPainter* operator->() { return m_painter; }
  QPainter& painter() { return *m_painter; }

 private:
  std::optional<tv::gdi::DcPainter> m_dc;
  QPainter m_own;
  QPainter* m_painter = nullptr;
};

QImage NewImage(int w, int h, bool opaque);
// The image as every GDI+ image holds it: premultiplied ARGB at 96 dpi (null when too large).
QImage Normalise(QImage image);
// The pixels of a decode started ahead (ImagePrefetch.h) for exactly these bytes, taken: each
// prefetch serves one load.
std::optional<QImage> TakePrefetched(const QByteArray& bytes);
QString ToQString(const WCHAR* text, INT length = -1);
// Whether every pixel of a 32-bit image (ARGB32, premultiplied or not) has alpha 0xFF.
bool EveryAlphaOpaque(const QImage& image);
bool IsOpaque(const QImage& image);
QImage OpaqueView(const QImage& image);
QColor ToQColor(const Color& c);
QFont ToQFont(const Font* font);
const QImage& MeasureDevice();
bool HaveGui();

}  // namespace Gdiplus
