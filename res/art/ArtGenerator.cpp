// tv-artgen: renders every image of the PNG manifest and writes them as a C++ source of PNG
// byte arrays for the resource library. With --sheet it also draws every image on one contact
// sheet; with --preview, the launcher, the main window and the message box with their images
// in place (launcher-preview.png, main-preview.png, messagebox-preview.png in <dir>); with
// --dump, every image as <dir>/<id>.png, to look at one at its own size.
//
//   tv-artgen <manifest.json> <output.cpp> [--sheet <sheet.png> | --preview <dir> | --dump <dir>]
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>
#include <initializer_list>

#include "keys/KeyGeometry.h"
#include "res/art/ArtManifest.h"
#include "res/art/ArtPainter.h"

namespace {

using tv::art::ArtEntry;

QByteArray EncodePng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG", 9);
  return bytes;
}

void WriteArray(QTextStream& out, const QString& name, const QByteArray& bytes) {
  out << "const std::uint8_t " << name << "[] = {";
  for (int i = 0; i < bytes.size(); ++i) {
    if (i % 24 == 0) out << "\n   ";
    out << ' ' << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ',';
  }
  out << "\n};\n";
}

struct Rendered {
  unsigned id;
  QImage image;
  QString look;
};

// All images on one sheet, each with its id, size and look, on the window background.
QImage ContactSheet(const QList<Rendered>& all) {
  const int width = 1600, pad = 16, caption = 34;
  int x = pad, y = pad, rowHeight = 0;
  QList<QPoint> places;
  for (const Rendered& r : all) {
    QSize s = r.image.size();
    if (s.width() > width - 2 * pad) s.scale(width - 2 * pad, 10000, Qt::KeepAspectRatio);
    const int cellW = std::max(s.width(), 150);
    if (x + cellW > width - pad) {
      x = pad;
      y += rowHeight + caption + pad;
      rowHeight = 0;
    }
    places << QPoint(x, y);
    x += cellW + pad;
    rowHeight = std::max(rowHeight, s.height());
  }
  QImage sheet(width, y + rowHeight + caption + pad, QImage::Format_ARGB32);
  sheet.fill(QColor("#1a191d"));
  QPainter p(&sheet);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QFont font(QStringLiteral("Noto Sans"));
  font.setPixelSize(11);
  p.setFont(font);
  for (int i = 0; i < all.size(); ++i) {
    const Rendered& r = all[i];
    QSize s = r.image.size();
    if (s.width() > width - 2 * pad) s.scale(width - 2 * pad, 10000, Qt::KeepAspectRatio);
    const QRect target(places[i], s);
    p.fillRect(target, QBrush(QColor("#232127"), Qt::Dense4Pattern));
    p.drawImage(target, r.image);
    p.setPen(QColor("#e4e4e4"));
    p.drawText(QRect(target.left(), target.bottom() + 2, std::max(s.width(), 150), 14), Qt::AlignLeft,
               QStringLiteral("%1  %2\u00D7%3").arg(r.id).arg(r.image.width()).arg(r.image.height()));
    p.setPen(QColor("#8f8b96"));
    p.drawText(QRect(target.left(), target.bottom() + 16, std::max(s.width(), 150), 14), Qt::AlignLeft,
               p.fontMetrics().elidedText(r.look, Qt::ElideRight, std::max(s.width(), 150)));
  }
  return sheet;
}

// Where an image goes on a preview: its top left corner and its id.
struct Placed {
  int x, y;
  unsigned id;
};

void DrawPlaced(QPainter& p, const QMap<unsigned, QImage>& img, std::initializer_list<Placed> placed) {
  for (const Placed& at : placed) p.drawImage(at.x, at.y, img[at.id]);
}

// How the main window and the launcher look with their images in place (COLOR page shown),
// for judging the art as a whole.
void WritePreviews(const QMap<unsigned, QImage>& img, const QString& dir) {
  auto font = [](int px, bool bold) {
    QFont f(QStringLiteral("Noto Sans"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
  };
  // A text in a font of `px` pixels and one colour.
  auto caption = [&](QPainter& p, int px, bool bold, const QColor& colour, const QRect& box, int flags,
                     const QString& text) {
    p.setFont(font(px, bold));
    p.setPen(colour);
    p.drawText(box, flags, text);
  };
  // The main window's frame and side bar with the page button `litPage` (its selected image) lit,
  // the keyboard picture `picture` on the stage.
  auto mainFrame = [&](unsigned litPage, unsigned picture) {
    QImage main = img[419].copy();
    QPainter p(&main);
    p.setRenderHint(QPainter::Antialiasing);
    DrawPlaced(p, img, {{394, 100, picture}, {42, 277, 566}, {1470, 10, 542}, {1440, 10, 543}, {10, 10, 548},
                        {274, 90, 495}, {239, 90, 494}});
    caption(p, 23, true, Qt::white, QRect(50, 52, 208, 22), Qt::AlignVCenter | Qt::AlignLeft, "QX4410ZT");
    p.setFont(font(22, true));
    const char* profiles[] = {".Default", "FPS", "MOBA"};
    for (int i = 0; i < 3; ++i) {
      p.setPen(i == 1 ? QColor("#e4e4e4") : QColor("#62626c"));
      p.drawText(QRect(48, 124 + i * 30, 240, 30), Qt::AlignVCenter | Qt::AlignLeft, profiles[i]);
    }
    p.drawImage(QRect(283, 131, 16, 16), img[541]);
    struct Page { int normal, lit, y, h; const char* text; };
    const Page pages[] = {{446, 444, 381, 47, "POLLING RATE"}, {423, 421, 428, 46, "KEY ASSIGNMENT"},
                          {426, 424, 474, 46, "LED COLOR"}, {429, 427, 520, 46, "MACRO"}, {449, 447, 566, 46, "SETTING"}};
    p.setFont(font(24, true));
    for (const Page& pg : pages) {
      const bool lit = pg.lit == static_cast<int>(litPage);
      p.drawImage(30, pg.y, img[lit ? pg.lit : pg.normal]);
      p.setPen(lit ? QColor("#ffffff") : QColor("#62626c"));
      p.drawText(QRect(30, pg.y, 284, pg.h), Qt::AlignCenter, pg.text);
    }
    p.drawImage(QRect(73, 800, 198, 50), img[306]);
    caption(p, 16, true, Qt::white, QRect(73, 800, 198, 50), Qt::AlignCenter, "Reset Software Setting");
    return main;
  };
  {
    QImage main = mainFrame(424, 420);
    QPainter p(&main);
    p.setRenderHint(QPainter::Antialiasing);
    // COLOR page.
    struct Fx { int x, y, w, image; const char* text; };
    const Fx fx[] = {{355, 560, 190, 556, "LED"}, {557, 560, 190, 570, "SIDE LED"}, {783, 560, 170, 477, "RGB EFFECT 3"},
                     {965, 560, 170, 474, "STATIC LED"}, {783, 648, 170, 474, "REACTION EFFECT"},
                     {965, 648, 170, 474, "STATIC PRESET"}, {783, 735, 170, 439, "GAME MODE"}, {965, 735, 170, 567, "Breath"}};
    p.setFont(font(20, false));
    for (const Fx& f : fx) {
      p.drawImage(f.x, f.y, img[f.image]);
      p.setPen(Qt::white);
      p.drawText(QRect(f.x + 20, f.y, f.w - 20, 40), Qt::AlignVCenter | Qt::AlignLeft, f.text);
    }
    p.setFont(font(23, true));
    const struct { int x, y; const char* t; } cap[] = {{357, 626, "LED Brightness"}, {559, 626, "Side LED Brightness"},
                                                      {357, 713, "LED Speed"}, {559, 713, "Side LED Speed"}};
    for (const auto& c : cap) p.drawText(QRect(c.x, c.y, 200, 22), Qt::AlignVCenter | Qt::AlignLeft, c.t);
    const struct { int x, y, pos; } sl[] = {{355, 648, 120}, {557, 648, 60}, {355, 735, 150}, {557, 735, 40}};
    for (const auto& s : sl) {
      p.drawImage(0 + s.x, s.y, img[480]);
      p.drawImage(QPoint(s.x, s.y), img[481], QRect(0, 0, s.pos, 40));
      p.drawImage(s.x + s.pos - 8, s.y + 12, img[482]);
    }
    caption(p, 16, true, QColor(0xFF, 0x69, 0x00), QRect(358, 798, 880, 68), Qt::AlignVCenter | Qt::TextWordWrap,
            "GAME MODE: press KEY MASK, pick the keys that should stay lit and give them a colour; KEY MASK CLEAR lights the whole keyboard again.");
    DrawPlaced(p, img, {{1222, 560, 475}, {1344, 825, 433}});
    caption(p, 24, true, Qt::white, QRect(1344, 825, 111, 35), Qt::AlignCenter, "Cancel");
    p.end();
    main.save(dir + "/main-preview.png");
  }
  {
    // Key-assignment page with the Keyboard category open: the palette and the combination picker.
    QImage main = mainFrame(421, 420);
    QPainter p(&main);
    p.setRenderHint(QPainter::Antialiasing);
    DrawPlaced(p, img, {{442, 52, 311}, {521, 52, 312}, {600, 52, 311}, {650, 52, 307}, {1344, 825, 433}, {1100, 825, 433},
                        {615, 561, 535}});
    const char* layouts[] = {"ANSI", "ISO", "KR"};
    for (int i = 0; i < 3; ++i)
      caption(p, 14, true, i == 1 ? QColor(Qt::white) : QColor(0x67, 0x67, 0x67), QRect(442 + 79 * i, 52, 73, 18),
              Qt::AlignCenter, layouts[i]);
    const unsigned categories[] = {498, 503, 497, 497, 496};
    const char* names[] = {"Single Key Default", "Keyboard", "Mouse", "Multimedia", "Macro"};
    for (int i = 0; i < 5; ++i) {
      p.drawImage(355, 560 + 40 * i, img[categories[i]]);
      caption(p, 22, true, i == 1 ? QColor(Qt::white) : QColor(0x6C, 0x62, 0x62), QRect(355, 560 + 40 * i, 240, 40),
              Qt::AlignCenter, names[i]);
    }
    caption(p, 38, true, Qt::white, QRect(1260, 560, 186, 200), Qt::AlignCenter, "Ctrl+C");
    caption(p, 24, true, Qt::white, QRect(1344, 825, 111, 35), Qt::AlignCenter, "Cancel");
    caption(p, 24, true, Qt::white, QRect(1100, 825, 111, 35), Qt::AlignCenter, "Reset all");
    p.end();
    main.save(dir + "/assign-preview.png");
  }
  // The lower panel's pages, at (335, 530) of the main window.
  constexpr int kPageX = 335, kPageY = 530;
  {
    // Polling-rate page, 4,000 Hz in force, the mouse over 8,000 Hz; the UK keyboard on the stage.
    QImage main = mainFrame(444, 951);
    QPainter p(&main);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(kPageX, kPageY);
    DrawPlaced(p, img, {{0, 0, 472}, {20, 30, 513}, {20, 86, 511}, {20, 142, 512}, {20, 198, 545}, {280, 30, 563},
                        {1009, 295, 433}});
    const char* rows[] = {"1,000 Hz", "2,000 Hz", "4,000 Hz", "8,000 Hz"};
    for (int i = 0; i < 4; ++i) caption(p, 24, true, Qt::white, QRect(20, 30 + 56 * i, 240, 56), Qt::AlignCenter, rows[i]);
    caption(p, 24, true, Qt::white, QRect(282, 58, 178, 24), Qt::AlignVCenter | Qt::AlignLeft, "MATCHING GAME");
    caption(p, 24, true, Qt::white, QRect(1009, 295, 111, 35), Qt::AlignCenter, "Default");
    p.end();
    main.save(dir + "/polling-preview.png");
  }
  {
    // Settings window on its program-settings tab; the compact keyboard on the stage.
    QImage main = mainFrame(447, 954);
    QPainter p(&main);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(kPageX, kPageY);
    DrawPlaced(p, img, {{0, 0, 472}, {20, 30, 503}, {20, 70, 497}, {20, 110, 497}, {20, 150, 497}, {20, 190, 497},
                        {20, 230, 496}});
    const char* tabs[] = {"Program Setting", "Language", "Brakso Homepage", "Version Information", "Keyboard Manual",
                          "FeedBack"};
    for (int i = 0; i < 6; ++i)
      caption(p, 26, true, i == 0 ? QColor(0xE4, 0xE4, 0xE6) : QColor(0x62, 0x62, 0x6C), QRect(20, 30 + 40 * i, 240, 40),
              Qt::AlignCenter, tabs[i]);
    p.translate(280, 0);
    DrawPlaced(p, img, {{0, 0, 473}, {0, 30, 504}, {0, 160, 504}, {430, 73, 524}, {430, 203, 523}});
    caption(p, 24, true, Qt::white, QRect(25, 76, 438, 22), Qt::AlignVCenter | Qt::AlignLeft,
            "Start the software when you log in");
    caption(p, 24, true, Qt::white, QRect(25, 206, 438, 22), Qt::AlignVCenter | Qt::AlignLeft,
            "Minimize when closing software windows");
    p.end();
    main.save(dir + "/settings-preview.png");
  }
  {
    // The other sub-pages of the settings window, side by side: language, version, a link page.
    QImage pages(3 * 520, 290, QImage::Format_ARGB32);
    pages.fill(QColor("#1f1c22"));
    QPainter p(&pages);
    p.setRenderHint(QPainter::Antialiasing);
    DrawPlaced(p, img, {{10, 10, 473}, {10, 40, 507}, {10, 40, 503}, {10, 80, 497}, {10, 120, 497}, {10, 160, 497}});
    const char* languages[] = {"English", "Espa\u00F1ol", "Fran\u00E7ais", "Deutsch"};
    for (int i = 0; i < 4; ++i)
      caption(p, 32, true, Qt::white, QRect(10, 40 + 40 * i, 240, 40), Qt::AlignCenter, QString::fromUtf8(languages[i]));
    DrawPlaced(p, img, {{530, 10, 473}, {530, 40, 504}, {530, 170, 504}, {893, 75, 505}, {893, 205, 506}});
    caption(p, 24, true, Qt::white, QRect(555, 72, 330, 40), Qt::AlignVCenter | Qt::AlignLeft, "Tandrel Vrel 1.37");
    caption(p, 24, true, Qt::white, QRect(555, 202, 330, 40), Qt::AlignVCenter | Qt::AlignLeft, "FW 1.02");
    caption(p, 24, true, Qt::white, QRect(893, 75, 100, 40), Qt::AlignCenter, "Update");
    caption(p, 24, true, Qt::white, QRect(893, 205, 100, 40), Qt::AlignCenter, "Update");
    DrawPlaced(p, img, {{1050, 10, 473}, {1050, 40, 497}});
    caption(p, 32, true, Qt::white, QRect(1050, 40, 240, 40), Qt::AlignCenter, "Link To Manual");
    p.end();
    pages.save(dir + "/settings-pages-preview.png");
  }
  {
    // The on-screen keyboard with Ctrl, Shift and C ticked.
    QImage osk = img[136].copy();
    QPainter p(&osk);
    p.setRenderHint(QPainter::Antialiasing);
    // Button size -> its images (normal, ticked).
    const struct {
      int w, h;
      unsigned normal, ticked;
    } faces[] = {{40, 40, 137, 138}, {62, 40, 160, 172}, {84, 40, 151, 162}, {73, 40, 152, 164}, {51, 40, 153, 165},
                 {95, 40, 154, 166}, {40, 84, 155, 167}, {117, 40, 158, 170}, {271, 40, 159, 171}};
    const char* mouse[] = {"M-L", "M-M", "M-R", "Scroll Up", "Scroll Down"};
    for (const PictureKey& key : LayoutOf(KeyPicture::OnScreen).keys) {
      const bool ticked = key.nDeviceKey == 91 || key.nDeviceKey == 74 || key.nDeviceKey == 77;
      unsigned id = ticked ? 138 : 137;
      for (const auto& f : faces)
        if (f.w == key.rc.width && f.h == key.rc.height) id = ticked ? f.ticked : f.normal;
      const QRect r(key.rc.x, key.rc.y, key.rc.width, key.rc.height);
      p.drawImage(r, img[id]);
      const QString text = key.nDeviceKey >= 0 ? tv::art::ArtPainter::KeyLegend(key.nDeviceKey)
                                               : QString::fromLatin1(mouse[key.nSlot - 105]);
      caption(p, 13, true, Qt::white, r.adjusted(0, 0, 0, -4), Qt::AlignHCenter | Qt::AlignBottom, text);
    }
    DrawPlaced(p, img, {{900, 315, 346}, {1010, 10, 542}});
    caption(p, 16, true, Qt::white, QRect(900, 315, 58, 27), Qt::AlignCenter, "OK");
    p.end();
    osk.save(dir + "/onscreen-keyboard-preview.png");
  }
  {
    QImage hub = img[491].copy();
    QPainter p(&hub);
    DrawPlaced(p, img, {{655, 624, 560}, {30, 32, 565}, {1470, 10, 542}, {1440, 10, 543}});
    caption(p, 18, false, Qt::white, QRect(555, 93, 900, 24), Qt::AlignVCenter | Qt::AlignLeft,
            "For Get More information for QX4410ZT, Please Click this.");
    p.end();
    hub.save(dir + "/launcher-preview.png");
  }
  {
    QImage box(400, 210, QImage::Format_ARGB32);
    box.fill(QColor("#101010"));
    QPainter p(&box);
    p.drawImage(0, 0, img[340]);
    caption(p, 24, true, Qt::white, QRect(15, 30, 370, 110), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
            "Your data has been changed. Do you want to save it?");
    DrawPlaced(p, img, {{115, 150, 529}, {205, 150, 529}});
    p.setPen(QColor("#e6e4e4"));
    p.drawText(QRect(115, 150, 80, 35), Qt::AlignCenter, "Yes");
    p.drawText(QRect(205, 150, 80, 35), Qt::AlignCenter, "No");
    p.end();
    box.save(dir + "/messagebox-preview.png");
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 5 && (args[3] == "--preview" || args[3] == "--dump")) {
    // handled below, after rendering
  } else if (args.size() != 3 && !(args.size() == 5 && args[3] == "--sheet")) {
    std::fprintf(stderr,
                 "usage: tv-artgen <manifest.json> <output.cpp> [--sheet <sheet.png> | --preview <dir> | --dump <dir>]\n");
    return 2;
  }
  tv::art::ArtManifest manifest;
  QString error;
  if (!manifest.Load(args[1], &error)) {
    std::fprintf(stderr, "tv-artgen: %s\n", qPrintable(error));
    return 1;
  }
  const tv::art::ArtPainter painter(manifest);

  QString source;
  QTextStream out(&source);
  out << "// Generated by tv-artgen from res/art/manifest.json. Do not edit.\n"
         "#include <cstdint>\n\n#include \"res/ResourceData.h\"\n\nnamespace tv::res {\nnamespace {\n\n";
  QList<Rendered> sheet;
  QStringList imageRows, iconRows;
  for (const ArtEntry& e : manifest.Images()) {
    const QImage image = painter.Render(e);
    if (image.isNull() || image.size() != e.size) {
      std::fprintf(stderr, "tv-artgen: image %u (kind %s) could not be drawn\n", e.id, qPrintable(e.kind));
      return 1;
    }
    const QString name = QStringLiteral("kPng%1").arg(e.id);
    WriteArray(out, name, EncodePng(image));
    imageRows << QStringLiteral("    {%1, %2, %3, %4},").arg(e.id).arg(image.width()).arg(image.height()).arg(name);
    sheet << Rendered{e.id, image, e.look};
  }
  for (const ArtEntry& e : manifest.Icons()) {
    for (int size : e.sizes) {
      const QImage image = painter.Render(e, size);
      if (image.isNull() || image.width() != size) {
        std::fprintf(stderr, "tv-artgen: icon %u (kind %s) could not be drawn\n", e.id, qPrintable(e.kind));
        return 1;
      }
      const QString name = QStringLiteral("kIcon%1_%2").arg(e.id).arg(size);
      WriteArray(out, name, EncodePng(image));
      iconRows << QStringLiteral("    {%1, %2, %2, %3},").arg(e.id).arg(size).arg(name);
      sheet << Rendered{e.id, image, e.look};
    }
  }
  out << "\nconst ImageEntry kImages[] = {\n" << imageRows.join('\n') << "\n};\n";
  out << "\nconst ImageEntry kIcons[] = {\n" << iconRows.join('\n') << "\n};\n\n}  // namespace\n\n"
      << "std::span<const ImageEntry> PngImages() { return kImages; }\n"
      << "std::span<const ImageEntry> IconImages() { return kIcons; }\n\n}  // namespace tv::res\n";
  out.flush();

  QSaveFile file(args[2]);
  if (!file.open(QIODevice::WriteOnly) || file.write(source.toUtf8()) < 0 || !file.commit()) {
    std::fprintf(stderr, "tv-artgen: cannot write %s\n", qPrintable(args[2]));
    return 1;
  }
  if (args.size() == 5 && args[3] == "--preview") {
    QMap<unsigned, QImage> byId;
    for (const Rendered& r : sheet) byId.insert(r.id, r.image);
    for (const ArtEntry& e : manifest.Icons()) byId.insert(e.id, painter.Render(e, 16));
    WritePreviews(byId, args[4]);
    return 0;
  }
  if (args.size() == 5 && args[3] == "--dump") {
    for (const Rendered& r : sheet) {
      const QString path = QStringLiteral("%1/%2-%3x%4.png").arg(args[4]).arg(r.id).arg(r.image.width()).arg(r.image.height());
      if (!r.image.save(path, "PNG")) {
        std::fprintf(stderr, "tv-artgen: cannot write %s\n", qPrintable(path));
        return 1;
      }
    }
    return 0;
  }
  if (args.size() == 5 && !ContactSheet(sheet).save(args[4], "PNG")) {
    std::fprintf(stderr, "tv-artgen: cannot write %s\n", qPrintable(args[4]));
    return 1;
  }
  return 0;
}
