// The art previews: the main window on several pages, the settings window's pages, the
// on-screen keyboard, the launcher and the message box, each with its images in place, written
// as PNG files into a folder, for judging the art as a whole.
#pragma once

#include <QImage>
#include <QMap>
#include <QString>

namespace tv::art {

// img: every image by id (icons at 16 pixels).
void WritePreviews(const QMap<unsigned, QImage>& img, const QString& dir);

}  // namespace tv::art
