// GDI fonts and text: LOGFONTW resolution, DrawText layout, ExtTextOut, metrics.
#include <QGuiApplication>
#include <QStringList>

#include "platform/internal/win32/gdi/GdiObjects.h"

#include <algorithm>
#include <cmath>
#include <mutex>

using namespace tv::gdi;

namespace {

constexpr const char* kDefaultFace = "Noto Sans";

// The device every font is measured on: 96 dots per inch, as the surfaces.
const QImage& MeasureDevice() {
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    return image;
  }();
  return device;
}

bool HaveGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QString FaceName(const LOGFONTW& lf) {
  int n = 0;
  while (n < LF_FACESIZE && lf.lfFaceName[n]) ++n;
  const QString face = QString::fromUtf16(lf.lfFaceName, n).trimmed();
  // Windows' user-interface faces stand for the program's font.
  static const QStringList uiFaces = {"",           "MS Shell Dlg", "MS Shell Dlg 2", "MS Sans Serif",
                                      "Segoe UI",   "Tahoma",       "System",         "Microsoft Sans Serif",
                                      "Arial",      "Verdana",      "Gulim",          "Dotum",
                                      "Malgun Gothic"};
  for (const QString& ui : uiFaces)
    if (face.compare(ui, Qt::CaseInsensitive) == 0) return QString::fromLatin1(kDefaultFace);
  return face;
}

Font* NewFont(const LOGFONTW& lf) {
  auto* f = new Font();
  f->lf = lf;
  ResolveFont(*f);
  Register(f);
  return f;
}

LOGFONTW MakeLogFont(int height, int weight) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  const char* face = kDefaultFace;
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = static_cast<WCHAR>(face[i]);
  return lf;
}

// Text with "&" prefixes resolved: the shown text and the indices of underlined characters.
struct PrefixedText {
  QString text;
  QList<int> underlined;
};

PrefixedText StripPrefixes(const QString& raw, UINT format) {
  PrefixedText out;
  if (format & DT_NOPREFIX) {
    out.text = raw;
    return out;
  }
  for (int i = 0; i < raw.size(); ++i) {
    if (raw[i] == u'&' && i + 1 < raw.size()) {
      ++i;
      if (raw[i] != u'&' && !(format & DT_HIDEPREFIX)) out.underlined << out.text.size();
    } else if (raw[i] == u'&') {
      continue;  // a trailing "&" shows nothing
    }
    out.text += raw[i];
  }
  return out;
}

struct TextLine {
  QString text;
  int start = 0;  // index of the first character in the shown text
};

QString ExpandTabs(const QString& s, const Font& font) {
  if (!s.contains(u'\t')) return s;
  const qreal stop = std::max(1, font.aveCharWidth) * 8.0;
  QString out;
  for (QChar c : s) {
    if (c != u'\t') {
      out += c;
      continue;
    }
    const qreal w = font.Advance(out);
    const qreal next = (std::floor(w / stop) + 1) * stop;
    const qreal space = std::max<qreal>(1.0, font.Advance(QStringLiteral(" ")));
    const int n = std::max(1, static_cast<int>(std::lround((next - w) / space)));
    out += QString(n, u' ');
  }
  return out;
}

// Greedy word wrap of one paragraph, as GDI's DT_WORDBREAK: breaks after spaces; a word wider
// than the line stays whole unless DT_EDITCONTROL asks to break it.
void WrapParagraph(const QString& para, int start, int width, bool breakWords, const Font& font,
                   QList<TextLine>* lines) {
  const int n = static_cast<int>(para.size());
  if (n == 0) {
    lines->append({QString(), start});
    return;
  }
  int pos = 0;
  while (pos < n) {
    int end = pos;  // exclusive end of the text accepted on this line
    int next = pos; // where the next line starts (before skipping spaces)
    for (;;) {
      int wordStart = next;
      while (wordStart < n && para[wordStart] == u' ') ++wordStart;
      if (wordStart == n) {  // only spaces remain: they hang at the line end
        if (end == pos) end = n;
        next = n;
        break;
      }
      int wordEnd = wordStart;
      while (wordEnd < n && para[wordEnd] != u' ') ++wordEnd;
      const bool fits = font.Advance(para.mid(pos, wordEnd - pos)) <= width;
      if (fits) {
        end = next = wordEnd;
        continue;
      }
      if (end == pos) {  // the line's first word alone is too wide
        if (breakWords) {
          int fit = wordStart + 1;
          while (fit < wordEnd && font.Advance(para.mid(pos, fit + 1 - pos)) <= width) ++fit;
          end = next = fit;
        } else {
          end = next = wordEnd;
        }
      }
      break;
    }
    lines->append({para.mid(pos, end - pos), start + pos});
    pos = next;
    while (pos < n && para[pos] == u' ') ++pos;
  }
}

QString Elide(const QString& text, int width, const Font& font, UINT format) {
  if (font.Advance(text) <= width) return text;
  const QString dots = QStringLiteral("...");
  if (format & DT_PATH_ELLIPSIS) {
    for (int keep = text.size() - 1; keep > 0; --keep) {
      const int head = keep / 2;
      const QString s = text.left(head) + dots + text.right(keep - head);
      if (font.Advance(s) <= width) return s;
    }
    return dots;
  }
  for (int keep = text.size() - 1; keep > 0; --keep) {
    const QString s = text.left(keep) + dots;
    if (font.Advance(s) <= width) return s;
  }
  return dots;
}

QRect RectOf(const RECT& r) {
  return QRect(QPoint(std::min(r.left, r.right), std::min(r.top, r.bottom)),
               QSize(std::abs(r.right - r.left), std::abs(r.bottom - r.top)));
}

int Width(const Font& font, const QString& s) { return static_cast<int>(std::lround(font.Advance(s))); }

// Draws one run with its cell's top-left corner at (x, y), in logical units.
void DrawRun(Dc& dc, QPainter& p, const Font& font, qreal x, qreal y, const QString& text,
             const QList<int>& underlined = {}, int underlineBase = 0) {
  const int width = Width(font, text);
  p.save();
  if (font.lf.lfEscapement != 0) {
    p.translate(x, y);
    p.rotate(-font.lf.lfEscapement / 10.0);
    x = 0;
    y = 0;
  }
  if (dc.state.bkMode == OPAQUE)
    p.fillRect(QRectF(x, y, width, font.cellHeight()), ToQColor(dc.state.bkColor));
  if (HaveGui() && !text.isEmpty()) {
    p.setFont(font.qfont);
    p.setPen(ToQColor(dc.state.textColor));
    p.drawText(QPointF(x, y + font.ascent), text);
    for (int index : underlined) {
      const int i = index - underlineBase;
      if (i < 0 || i >= text.size()) continue;
      const qreal ux = x + font.Advance(text.left(i));
      const qreal uw = font.Advance(text.mid(i, 1));
      const qreal thickness = std::max<qreal>(1.0, std::round(font.metrics->lineWidth()));
      p.fillRect(QRectF(std::round(ux), y + font.ascent + 1, std::max<qreal>(1.0, std::round(uw)), thickness),
                 ToQColor(dc.state.textColor));
    }
  }
  p.restore();
}

}  // namespace

namespace tv::gdi {

void ResolveFont(Font& f) {
  const LOGFONTW& lf = f.lf;
  QFont q(FaceName(lf));
  q.setStyleHint(QFont::SansSerif);
  const int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp(static_cast<int>(lf.lfWeight), 100, 900);
  q.setWeight(static_cast<QFont::Weight>(weight));
  q.setItalic(lf.lfItalic != 0);
  q.setUnderline(lf.lfUnderline != 0);
  q.setStrikeOut(lf.lfStrikeOut != 0);
  q.setHintingPreference(QFont::PreferNoHinting);

  // Cell height over em height for this face, measured once at a large size.
  qreal ascentRatio = 1.069, descentRatio = 0.293;  // Noto Sans, used without a font database
  const bool gui = HaveGui();
  if (gui) {
    QFont probe(q);
    probe.setPixelSize(1000);
    const QFontMetricsF m(probe, &MeasureDevice());
    if (m.ascent() > 0) {
      ascentRatio = m.ascent() / 1000.0;
      descentRatio = m.descent() / 1000.0;
    }
  }
  const qreal cellRatio = ascentRatio + descentRatio;
  qreal em;
  int cell;
  if (lf.lfHeight > 0) {
    cell = lf.lfHeight;
    em = cell / cellRatio;
  } else if (lf.lfHeight < 0) {
    em = -static_cast<qreal>(lf.lfHeight);
    cell = static_cast<int>(std::lround(em * cellRatio));
  } else {
    cell = 16;
    em = cell / cellRatio;
  }
  q.setPointSizeF(em * 72.0 / (kDotsPerMeter * 0.0254));
  f.qfont = q;
  f.ascent = static_cast<int>(std::lround(cell * ascentRatio / cellRatio));
  f.descent = cell - f.ascent;
  f.internalLeading = std::max(0, cell - static_cast<int>(std::lround(em)));
  f.externalLeading = 0;
  if (gui) {
    f.metrics.emplace(q, &MeasureDevice());
    f.aveCharWidth = static_cast<int>(std::lround(f.metrics->averageCharWidth()));
    f.maxCharWidth = static_cast<int>(std::lround(f.metrics->maxWidth()));
    f.externalLeading = std::max(0, static_cast<int>(std::lround(f.metrics->leading())));
  } else {
    f.aveCharWidth = static_cast<int>(std::lround(em * 0.5));
    f.maxCharWidth = static_cast<int>(std::lround(em));
  }
}

Font* DefaultFont() {
  static Font* font = [] {
    Font* f = NewFont(MakeLogFont(16, FW_BOLD));
    f->stock = true;
    return f;
  }();
  return font;
}

Font* DefaultGuiFont() {
  static Font* font = [] {
    Font* f = NewFont(MakeLogFont(-12, FW_NORMAL));
    f->stock = true;
    return f;
  }();
  return font;
}

Font* CurrentFontOf(const Dc& dc) {
  Font* f = dc.state.font ? dc.state.font : DefaultFont();
  // A font made before the application existed is measured again once it does.
  if (!f->metrics && HaveGui()) ResolveFont(*f);
  return f;
}

QFont FontOf(HFONT font) {
  Font* f = AsFont(font);
  if (!f) return DefaultFont()->qfont;
  if (!f->metrics && HaveGui()) ResolveFont(*f);
  return f->qfont;
}

QFont FontFromLogFont(const LOGFONTW& lf) {
  Font f;
  f.lf = lf;
  ResolveFont(f);
  return f.qfont;
}

}  // namespace tv::gdi

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return nullptr;
  return reinterpret_cast<HFONT>(static_cast<Object*>(NewFont(*font)));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (faceName)
    for (int i = 0; i < LF_FACESIZE - 1 && faceName[i]; ++i) lf.lfFaceName[i] = faceName[i];
  return CreateFontIndirectW(&lf);
}

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  Dc* dc = AsDc(hdc);
  if (!dc || !text || !rect) return 0;
  if (count < 0) {
    count = 0;
    while (text[count]) ++count;
  }
  const Font& font = *CurrentFontOf(*dc);
  const int lineHeight = font.cellHeight() + ((format & DT_EXTERNALLEADING) ? font.externalLeading : 0);
  const bool single = format & DT_SINGLELINE;
  const int width = rect->right - rect->left;

  PrefixedText shown = StripPrefixes(QString::fromUtf16(text, count), format);
  if (format & DT_EXPANDTABS) shown.text = ExpandTabs(shown.text, font);

  QList<TextLine> lines;
  if (single) {
    QString s = shown.text;
    s.replace(u'\r', u' ').replace(u'\n', u' ');
    lines.append({s, 0});
  } else {
    int start = 0;
    const QString& s = shown.text;
    for (int i = 0; i <= s.size(); ++i) {
      if (i < s.size() && s[i] != u'\n' && s[i] != u'\r') continue;
      const QString para = s.mid(start, i - start);
      if (format & DT_WORDBREAK)
        WrapParagraph(para, start, width, format & DT_EDITCONTROL, font, &lines);
      else
        lines.append({para, start});
      if (i < s.size() && s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
    for (TextLine& line : lines) line.text = Elide(line.text, width, font, format);

  int maxWidth = 0;
  for (const TextLine& line : lines) maxWidth = std::max(maxWidth, Width(font, line.text));
  const int textHeight = lineHeight * static_cast<int>(lines.size());

  if (format & DT_CALCRECT) {
    rect->right = rect->left + maxWidth;
    rect->bottom = rect->top + textHeight;
    return textHeight;
  }

  int y = rect->top;
  if (single && (format & DT_VCENTER))
    y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM))
    y = rect->bottom - lineHeight;

  DcPainter p(*dc);
  if (p.active()) {
    if (!(format & DT_NOCLIP))
      p->setClipRect(QRect(rect->left, rect->top, std::max(0, width), std::max(0, rect->bottom - rect->top)),
                     Qt::IntersectClip);
    int lineTop = y;
    for (const TextLine& line : lines) {
      const int lw = Width(font, line.text);
      int x = rect->left;
      if (format & DT_CENTER)
        x = rect->left + (width - lw) / 2;
      else if (format & DT_RIGHT)
        x = rect->right - lw;
      if (format & DT_PREFIXONLY) {
        const int saveMode = dc->state.bkMode;
        dc->state.bkMode = TRANSPARENT;
        DrawRun(*dc, p.painter(), font, x, lineTop, QString(), {}, 0);
        dc->state.bkMode = saveMode;
      } else {
        DrawRun(*dc, p.painter(), font, x, lineTop, line.text, shown.underlined, line.start);
      }
      lineTop += lineHeight;
    }
  }
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return y + lineHeight - rect->top;
  return textHeight;
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* dx) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  const Font& font = *CurrentFontOf(*dc);
  const QString s = text ? QString::fromUtf16(text, static_cast<qsizetype>(count)) : QString();
  DcPainter p(*dc);
  if (rect && (options & ETO_OPAQUE) && p.active()) {
    p->fillRect(RectOf(*rect), ToQColor(dc->state.bkColor));
  }
  if (s.isEmpty()) return TRUE;
  const UINT align = dc->state.textAlign;
  if (align & TA_UPDATECP) {
    x = dc->state.position.x();
    y = dc->state.position.y();
  }
  int width = 0;
  if (dx) {
    for (UINT i = 0; i < count; ++i) width += dx[i];
  } else {
    width = Width(font, s);
  }
  if ((align & TA_CENTER) == TA_CENTER)
    x -= width / 2;
  else if (align & TA_RIGHT)
    x -= width;
  if ((align & TA_BASELINE) == TA_BASELINE)
    y -= font.ascent;
  else if (align & TA_BOTTOM)
    y -= font.cellHeight();
  if (align & TA_UPDATECP) dc->state.position = QPoint((align & TA_RIGHT) ? x : x + width, dc->state.position.y());
  if (!p.active()) return TRUE;
  if (rect && (options & ETO_CLIPPED))
    p->setClipRect(RectOf(*rect), Qt::IntersectClip);
  if (dx) {
    int cx = x;
    for (UINT i = 0; i < count; ++i) {
      DrawRun(*dc, p.painter(), font, cx, y, s.mid(static_cast<qsizetype>(i), 1));
      cx += dx[i];
    }
  } else {
    DrawRun(*dc, p.painter(), font, x, y, s);
  }
  return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
  if (count < 0) return FALSE;
  return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size) {
  Dc* dc = AsDc(hdc);
  if (!dc || !size || count < 0 || (!text && count > 0)) return FALSE;
  const Font& font = *CurrentFontOf(*dc);
  size->cx = Width(font, QString::fromUtf16(text, count));
  size->cy = font.cellHeight();
  return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW tm) {
  Dc* dc = AsDc(hdc);
  if (!dc || !tm) return FALSE;
  const Font& font = *CurrentFontOf(*dc);
  *tm = TEXTMETRICW{};
  tm->tmHeight = font.cellHeight();
  tm->tmAscent = font.ascent;
  tm->tmDescent = font.descent;
  tm->tmInternalLeading = font.internalLeading;
  tm->tmExternalLeading = font.externalLeading;
  tm->tmAveCharWidth = font.aveCharWidth;
  tm->tmMaxCharWidth = font.maxCharWidth;
  tm->tmWeight = font.lf.lfWeight ? font.lf.lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = font.lf.lfItalic;
  tm->tmUnderlined = font.lf.lfUnderline;
  tm->tmStruckOut = font.lf.lfStrikeOut;
  tm->tmPitchAndFamily = 0x06 | FF_SWISS;  // variable pitch, TrueType
  tm->tmCharSet = font.lf.lfCharSet;
  return TRUE;
}

int GetTextFaceW(HDC hdc, int count, LPWSTR face) {
  Dc* dc = AsDc(hdc);
  if (!dc) return 0;
  const QString name = CurrentFontOf(*dc)->qfont.family();
  if (!face) return static_cast<int>(name.size()) + 1;
  if (count <= 0) return 0;
  const int n = std::min(static_cast<int>(name.size()), count - 1);
  for (int i = 0; i < n; ++i) face[i] = name[i].unicode();
  face[n] = 0;
  return n + 1;
}
