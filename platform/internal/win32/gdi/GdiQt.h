// The seam between the GDI stand-in and Qt, for the rest of platform/ (window layer, GDI+,
// resources). Subsystem code never includes this header.
//
// A DC draws into a target QImage. A memory DC's target is the bitmap selected into it. A DC
// made with GdiCreateBoundDC (or a CDC bound with CDC::BindTarget) draws into an image that the
// caller owns, typically a window's backing store:
//   - origin: where the DC's device point (0, 0) lies in the image (a child window's offset in
//     its top-level backing store);
//   - clip: the part of the image the DC may touch, in image coordinates (the window's visible
//     area, or the update region of a paint); an empty region means "the whole image".
// The image must outlive the DC (or be unbound with GdiUnbindDC first). The caller may change
// the image between GDI calls (painters are opened per call and closed before it returns), but
// not while a GDI call runs on another thread.
#pragma once

#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QPoint>
#include <QRegion>

#include "platform/win32/gdi/WinGdi.h"

namespace tv::gdi {

// DPI every surface reports, so that fonts resolve to the same pixel sizes everywhere.
constexpr int kDotsPerMeter = 3780;  // 96 dots per inch

HDC CreateBoundDC(QImage* target, QPoint origin, const QRegion& clip);
// Re-targets any DC (memory or bound). Selected objects and the DC state stay.
bool BindDC(HDC hdc, QImage* target, QPoint origin, const QRegion& clip);
void UnbindDC(HDC hdc);
QImage* TargetImage(HDC hdc);  // the image the DC draws into (a memory DC: its bitmap's), or null
QPoint TargetOrigin(HDC hdc);

// Bitmaps: the image behind an HBITMAP (Format_RGB32 for GDI bitmaps, or ARGB32 premultiplied
// for bitmaps made with an alpha channel). The pointer stays valid until the bitmap is deleted.
QImage* BitmapImage(HBITMAP bitmap);
HBITMAP CreateBitmapFromImage(const QImage& image);  // copies; keeps an alpha channel when present

// Regions in their own (device) coordinates.
QRegion RegionOf(HRGN region);
HRGN CreateRegion(const QRegion& region);

// Fonts: the QFont used for an HFONT, with its pixel size resolved from lfHeight.
QFont FontOf(HFONT font);
QFont FontFromLogFont(const LOGFONTW& lf);
HFONT CurrentFont(HDC hdc);

// Encoded image bytes (PNG, or any format an image plug-in reads) as an image. PNG bytes go
// straight to Qt's own PNG reader, without loading every image format plug-in to ask it first.
QImage DecodeImageBytes(const void* bytes, qsizetype size);
// Readies `reader`, whose device holds those bytes, to read them as DecodeImageBytes does.
void AimImageReader(QImageReader& reader, const void* bytes, qsizetype size);

// Icons.
HICON CreateIconFromImages(const QList<QImage>& sizes);  // owned: DestroyIcon frees it
HICON CreateSharedIcon(const QList<QImage>& sizes);      // DestroyIcon ignores it
QImage IconImage(HICON icon, int size);                  // best match scaled to size x size
QList<QImage> IconImages(HICON icon);

// Colours.
inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& c) {
  return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

}  // namespace tv::gdi
