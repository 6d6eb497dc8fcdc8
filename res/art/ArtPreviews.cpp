// The art previews: how the windows look with their images in place.
#include "res/art/ArtPreviews.h"

#include <QPainter>

#include <initializer_list>

#include "keys/KeyGeometry.h"
#include "res/art/ArtPainter.h"

namespace tv::art {

namespace {

// Where an image goes on a preview: its top left corner and its id.
struct Placed {
  int x, y;
  unsigned id;
};

void DrawPlaced(QPainter& p, const QMap<unsigned, QImage>& img, std::initializer_list<Placed> placed) {
  for (const Placed& at : placed) p.drawImage(at.x, at.y, img[at.id]);
}

QFont PreviewFont(int px, bool bold) {
  QFont f(QStringLiteral("Noto Sans"));
  f.setPixelSize(px);
  f.setBold(bold);
  return f;
}

// A text in a font of `px` pixels and one colour.
void Caption(QPainter& p, int px, bool bold, const QColor& colour, const QRect& box, int flags, const QString& text) {
  p.setFont(PreviewFont(px, bold));
  p.setPen(colour);
  p.drawText(box, flags, text);
}

// The main window's frame and side bar with the page button `litPage` (its selected image) lit,
// the keyboard picture `picture` on the stage.
QImage MainFrame(const QMap<unsigned, QImage>& img, unsigned litPage, unsigned picture) {
  QImage main = img[419].copy();
  QPainter p(&main);
  p.setRenderHint(QPainter::Antialiasing);
  DrawPlaced(p, img, {{394, 100, picture}, {42, 277, 566}, {1470, 10, 542}, {1440, 10, 543}, {10, 10, 548},
                      {274, 90, 495}, {239, 90, 494}});
  Caption(p, 23, true, Qt::white, QRect(50, 52, 208, 22), Qt::AlignVCenter | Qt::AlignLeft, "QX4410ZT");
  p.setFont(PreviewFont(22, true));
  const char* profiles[] = {".Default", "FPS", "MOBA"};
  for (int i = 0; i < 3; ++i) {
    p.setPen(i == 1 ? QColor("#e4e4e4") : QColor("#62626c"));
    p.drawText(QRect(48, 124 + i * 30, 240, 30), Qt::AlignVCenter | Qt::AlignLeft, profiles[i]);
  }
  p.drawImage(QRect(283, 131, 16, 16), img[541]);
  struct Page { int normal, lit, y, h; const char* text; };
  const Page pages[] = {{446, 444, 381, 47, "POLLING RATE"}, {423, 421, 428, 46, "KEY ASSIGNMENT"},
                        {426, 424, 474, 46, "LED COLOR"}, {429, 427, 520, 46, "MACRO"}, {449, 447, 566, 46, "SETTING"}};
  p.setFont(PreviewFont(24, true));
  for (const Page& pg : pages) {
    const bool lit = pg.lit == static_cast<int>(litPage);
    p.drawImage(30, pg.y, img[lit ? pg.lit : pg.normal]);
    p.setPen(lit ? QColor("#ffffff") : QColor("#62626c"));
    p.drawText(QRect(30, pg.y, 284, pg.h), Qt::AlignCenter, pg.text);
  }
  p.drawImage(QRect(73, 800, 198, 50), img[306]);
  Caption(p, 16, true, Qt::white, QRect(73, 800, 198, 50), Qt::AlignCenter, "Reset Software Setting");
  return main;
}

// The lower panel's pages, at (335, 530) of the main window.
constexpr int kPageX = 335, kPageY = 530;

// The main window on its COLOR page.
void WriteColorPagePreview(const QMap<unsigned, QImage>& img, const QString& dir) {
  QImage main = MainFrame(img, 424, 420);
  QPainter p(&main);
  p.setRenderHint(QPainter::Antialiasing);
  // COLOR page.
  struct Fx { int x, y, w, image; const char* text; };
  const Fx fx[] = {{355, 560, 190, 556, "LED"}, {557, 560, 190, 570, "SIDE LED"}, {783, 560, 170, 477, "RGB EFFECT 3"},
                   {965, 560, 170, 474, "STATIC LED"}, {783, 648, 170, 474, "REACTION EFFECT"},
                   {965, 648, 170, 474, "STATIC PRESET"}, {783, 735, 170, 439, "GAME MODE"}, {965, 735, 170, 567, "Breath"}};
  p.setFont(PreviewFont(20, false));
  for (const Fx& f : fx) {
    p.drawImage(f.x, f.y, img[f.image]);
    p.setPen(Qt::white);
    p.drawText(QRect(f.x + 20, f.y, f.w - 20, 40), Qt::AlignVCenter | Qt::AlignLeft, f.text);
  }
  p.setFont(PreviewFont(23, true));
  const struct { int x, y; const char* t; } cap[] = {{357, 626, "LED Brightness"}, {559, 626, "Side LED Brightness"},
                                                    {357, 713, "LED Speed"}, {559, 713, "Side LED Speed"}};
  for (const auto& c : cap) p.drawText(QRect(c.x, c.y, 200, 22), Qt::AlignVCenter | Qt::AlignLeft, c.t);
  const struct { int x, y, pos; } sl[] = {{355, 648, 120}, {557, 648, 60}, {355, 735, 150}, {557, 735, 40}};
  for (const auto& s : sl) {
    p.drawImage(0 + s.x, s.y, img[480]);
    p.drawImage(QPoint(s.x, s.y), img[481], QRect(0, 0, s.pos, 40));
    p.drawImage(s.x + s.pos - 8, s.y + 12, img[482]);
  }
  Caption(p, 16, true, QColor(0xFF, 0x69, 0x00), QRect(358, 798, 880, 68), Qt::AlignVCenter | Qt::TextWordWrap,
          "GAME MODE: press KEY MASK, pick the keys that should stay lit and give them a colour; KEY MASK CLEAR lights the whole keyboard again.");
  DrawPlaced(p, img, {{1222, 560, 475}, {1344, 825, 433}});
  Caption(p, 24, true, Qt::white, QRect(1344, 825, 111, 35), Qt::AlignCenter, "Cancel");
  p.end();
  main.save(dir + "/main-preview.png");
}

void WriteAssignPagePreview(const QMap<unsigned, QImage>& img, const QString& dir) {
  // Key-assignment page with the Keyboard category open: the palette and the combination picker.
  QImage main = MainFrame(img, 421, 420);
  QPainter p(&main);
  p.setRenderHint(QPainter::Antialiasing);
  DrawPlaced(p, img, {{442, 52, 311}, {521, 52, 312}, {600, 52, 311}, {650, 52, 307}, {1344, 825, 433}, {1100, 825, 433},
                      {615, 561, 535}});
  const char* layouts[] = {"ANSI", "ISO", "KR"};
  for (int i = 0; i < 3; ++i)
    Caption(p, 14, true, i == 1 ? QColor(Qt::white) : QColor(0x67, 0x67, 0x67), QRect(442 + 79 * i, 52, 73, 18),
            Qt::AlignCenter, layouts[i]);
  const unsigned categories[] = {498, 503, 497, 497, 496};
  const char* names[] = {"Single Key Default", "Keyboard", "Mouse", "Multimedia", "Macro"};
  for (int i = 0; i < 5; ++i) {
    p.drawImage(355, 560 + 40 * i, img[categories[i]]);
    Caption(p, 22, true, i == 1 ? QColor(Qt::white) : QColor(0x6C, 0x62, 0x62), QRect(355, 560 + 40 * i, 240, 40),
            Qt::AlignCenter, names[i]);
  }
  Caption(p, 38, true, Qt::white, QRect(1260, 560, 186, 200), Qt::AlignCenter, "Ctrl+C");
  Caption(p, 24, true, Qt::white, QRect(1344, 825, 111, 35), Qt::AlignCenter, "Cancel");
  Caption(p, 24, true, Qt::white, QRect(1100, 825, 111, 35), Qt::AlignCenter, "Reset all");
  p.end();
  main.save(dir + "/assign-preview.png");
}

void WritePollingPagePreview(const QMap<unsigned, QImage>& img, const QString& dir) {
  // Polling-rate page, 4,000 Hz in force, the mouse over 8,000 Hz; the UK keyboard on the stage.
  QImage main = MainFrame(img, 444, 951);
  QPainter p(&main);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(kPageX, kPageY);
  DrawPlaced(p, img, {{0, 0, 472}, {20, 30, 513}, {20, 86, 511}, {20, 142, 512}, {20, 198, 545}, {280, 30, 563},
                      {1009, 295, 433}});
  const char* rows[] = {"1,000 Hz", "2,000 Hz", "4,000 Hz", "8,000 Hz"};
  for (int i = 0; i < 4; ++i) Caption(p, 24, true, Qt::white, QRect(20, 30 + 56 * i, 240, 56), Qt::AlignCenter, rows[i]);
  Caption(p, 24, true, Qt::white, QRect(282, 58, 178, 24), Qt::AlignVCenter | Qt::AlignLeft, "MATCHING GAME");
  Caption(p, 24, true, Qt::white, QRect(1009, 295, 111, 35), Qt::AlignCenter, "Default");
  p.end();
  main.save(dir + "/polling-preview.png");
}

void WriteSettingsPreview(const QMap<unsigned, QImage>& img, const QString& dir) {
  // Settings window on its program-settings tab; the compact keyboard on the stage.
  QImage main = MainFrame(img, 447, 954);
  QPainter p(&main);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(kPageX, kPageY);
  DrawPlaced(p, img, {{0, 0, 472}, {20, 30, 503}, {20, 70, 497}, {20, 110, 497}, {20, 150, 497}, {20, 190, 497},
                      {20, 230, 496}});
  const char* tabs[] = {"Program Setting", "Language", "Brakso Homepage", "Version Information", "Keyboard Manual",
                        "FeedBack"};
  for (int i = 0; i < 6; ++i)
    Caption(p, 26, true, i == 0 ? QColor(0xE4, 0xE4, 0xE6) : QColor(0x62, 0x62, 0x6C), QRect(20, 30 + 40 * i, 240, 40),
            Qt::AlignCenter, tabs[i]);
  p.translate(280, 0);
  DrawPlaced(p, img, {{0, 0, 473}, {0, 30, 504}, {0, 160, 504}, {430, 73, 524}, {430, 203, 523}});
  Caption(p, 24, true, Qt::white, QRect(25, 76, 438, 22), Qt::AlignVCenter | Qt::AlignLeft,
          "Start the software when you log in");
  Caption(p, 24, true, Qt::white, QRect(25, 206, 438, 22), Qt::AlignVCenter | Qt::AlignLeft,
          "Minimize when closing software windows");
  p.end();
  main.save(dir + "/settings-preview.png");
}

void WriteSettingsPagesPreview(const QMap<unsigned, QImage>& img, const QString& dir) {
  // The other sub-pages of the settings window, side by side: language, version, a link page.
  QImage pages(3 * 520, 290, QImage::Format_ARGB32);
  pages.fill(QColor("#1f1c22"));
  QPainter p(&pages);
  p.setRenderHint(QPainter::Antialiasing);
  DrawPlaced(p, img, {{10, 10, 473}, {10, 40, 507}, {10, 40, 503}, {10, 80, 497}, {10, 120, 497}, {10, 160, 497}});
  const char* languages[] = {"English", "Espa\u00F1ol", "Fran\u00E7ais", "Deutsch"};
  for (int i = 0; i < 4; ++i)
    Caption(p, 32, true, Qt::white, QRect(10, 40 + 40 * i, 240, 40), Qt::AlignCenter, QString::fromUtf8(languages[i]));
  DrawPlaced(p, img, {{530, 10, 473}, {530, 40, 504}, {530, 170, 504}, {893, 75, 505}, {893, 205, 506}});
  Caption(p, 24, true, Qt::white, QRect(555, 72, 330, 40), Qt::AlignVCenter | Qt::AlignLeft, "Tandrel Vrel 1.37");
  Caption(p, 24, true, Qt::white, QRect(555, 202, 330, 40), Qt::AlignVCenter | Qt::AlignLeft, "FW 1.02");
  Caption(p, 24, true, Qt::white, QRect(893, 75, 100, 40), Qt::AlignCenter, "Update");
  Caption(p, 24, true, Qt::white, QRect(893, 205, 100, 40), Qt::AlignCenter, "Update");
  DrawPlaced(p, img, {{1050, 10, 473}, {1050, 40, 497}});
  Caption(p, 32, true, Qt::white, QRect(1050, 40, 240, 40), Qt::AlignCenter, "Link To Manual");
  p.end();
  pages.save(dir + "/settings-pages-preview.png");
}

void WriteOnScreenKeyboardPreview(const QMap<unsigned, QImage>& img, const QString& dir) {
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
    Caption(p, 13, true, Qt::white, r.adjusted(0, 0, 0, -4), Qt::AlignHCenter | Qt::AlignBottom, text);
  }
  DrawPlaced(p, img, {{900, 315, 346}, {1010, 10, 542}});
  Caption(p, 16, true, Qt::white, QRect(900, 315, 58, 27), Qt::AlignCenter, "OK");
  p.end();
  osk.save(dir + "/onscreen-keyboard-preview.png");
}

// The launcher with its images in place.
void WriteLauncherPreview(const QMap<unsigned, QImage>& img, const QString& dir) {
  QImage hub = img[491].copy();
  QPainter p(&hub);
  DrawPlaced(p, img, {{655, 624, 560}, {30, 32, 565}, {1470, 10, 542}, {1440, 10, 543}});
  Caption(p, 18, false, Qt::white, QRect(555, 93, 900, 24), Qt::AlignVCenter | Qt::AlignLeft,
          "For more information on the QX4410ZT, click here.");
  p.end();
  hub.save(dir + "/launcher-preview.png");
}

// The message box asking a question.
void WriteMessageBoxPreview(const QMap<unsigned, QImage>& img, const QString& dir) {
  QImage box(400, 210, QImage::Format_ARGB32);
  box.fill(QColor("#101010"));
  QPainter p(&box);
  p.drawImage(0, 0, img[340]);
  Caption(p, 24, true, Qt::white, QRect(15, 30, 370, 110), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
          "Your data has been changed. Do you want to save it?");
  DrawPlaced(p, img, {{115, 150, 529}, {205, 150, 529}});
  p.setPen(QColor("#e6e4e4"));
  p.drawText(QRect(115, 150, 80, 35), Qt::AlignCenter, "Yes");
  p.drawText(QRect(205, 150, 80, 35), Qt::AlignCenter, "No");
  p.end();
  box.save(dir + "/messagebox-preview.png");
}

}  // namespace

void WritePreviews(const QMap<unsigned, QImage>& img, const QString& dir) {
  WriteColorPagePreview(img, dir);
  WriteAssignPagePreview(img, dir);
  WritePollingPagePreview(img, dir);
  WriteSettingsPreview(img, dir);
  WriteSettingsPagesPreview(img, dir);
  WriteOnScreenKeyboardPreview(img, dir);
  WriteLauncherPreview(img, dir);
  WriteMessageBoxPreview(img, dir);
}

}  // namespace tv::art
