// Internal to platform/: what GDI+ objects hold, for code that needs their pixels.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QTransform>

#include <optional>
#include <vector>

#include "platform/gdiplus/GdiPlus.h"

namespace Gdiplus {

struct ImageData {
  QImage image;  // Format_ARGB32_Premultiplied, 96 dpi
  PixelFormat format = PixelFormat32bppARGB;
  // An open LockBits: the converted pixels handed out and where they go back.
  struct Lock {
    QImage buffer;
    QRect rect;
    UINT flags = 0;
    PixelFormat format = 0;
    void* userBuffer = nullptr;
    INT userStride = 0;
  };
  std::optional<Lock> lock;
};

struct PathData {
  QPainterPath path;
  bool figureOpen = false;
};

struct GraphicsState_ {
  QTransform transform;
  std::optional<QPainterPath> clip;  // page coordinates
  SmoothingMode smoothing = SmoothingModeNone;
  TextRenderingHint textHint = TextRenderingHintSystemDefault;
  InterpolationMode interpolation = InterpolationModeBilinear;
  PixelOffsetMode pixelOffset = PixelOffsetModeDefault;
  CompositingMode compositing = CompositingModeSourceOver;
};

struct GraphicsData {
  HDC hdc = nullptr;
  Image* image = nullptr;
  HDC imageDc = nullptr;  // GetHDC of a Graphics on an image
  GraphicsState_ state;
  std::vector<GraphicsState_> saved;
  Status last = Ok;
};

// A GDI+ image made from a QImage (copied), for platform code.
Bitmap* BitmapFromQImage(const QImage& image);

}  // namespace Gdiplus
