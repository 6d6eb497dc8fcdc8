// The keyboard pictures: the case and every key of a key picture drawn at its place in the
// picture's table, so that a picture and its hit test agree key by key.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

#include "keys/KeyGeometry.h"

namespace tv::art {

// The legend printed on a key of the key pictures; iso: the UK form.
QString LegendOf(const PictureKey& key, bool iso);

QRectF ToRectF(const KeyRect& rc);

// The case around the keys: every key and the knob with a margin of most of a key.
struct KeyboardFrame {
  QRectF keys;  // the keys' bounds
  QRectF body;  // the case
  qreal keySize;
};

KeyboardFrame FrameOf(const KeyPictureLayout& layout);

// Draws the keyboard of a key picture in picture coordinates (mapped by the painter's
// transform).
void DrawKeyboardBody(QPainter& p, KeyPicture picture, bool legends, const QColor& glow);

// The key picture of a manifest name ("FullUs", "FullUk", "Compact84"…); FullUs when unknown.
KeyPicture PictureNamed(const QString& name);

}  // namespace tv::art
