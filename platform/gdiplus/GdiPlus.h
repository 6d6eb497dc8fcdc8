// GDI+ (namespace Gdiplus): images decoded from PNG streams or files, drawing with colour
// matrices, text, brushes and pens, on a device context or on a bitmap. Drawn with QPainter.
//
// Conventions kept from GDI+: a failed call returns a Status and stores it as the object's
// last status (GetLastStatus returns it and resets it to Ok); images are drawn at their pixel
// size (image resolution is ignored); angles are in degrees, clockwise; a Graphics on an HDC
// uses the DC's logical coordinates and clip.
//
// Text needs a QGuiApplication, as GDI text does.
#pragma once

#include <memory>
#include <string>

#include "platform/win32/kernel/GlobalMemory.h"
#include "platform/win32/gdi/WinGdi.h"
#include "platform/win32/kernel/WinTypes.h"

using HPALETTE = void*;

namespace Gdiplus {

using REAL = float;
using ARGB = DWORD;
using PixelFormat = INT;
using GraphicsState = UINT;

enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
};

enum Unit { UnitWorld, UnitDisplay, UnitPixel, UnitPoint, UnitInch, UnitDocument, UnitMillimeter };

enum SmoothingMode {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
  SmoothingModeAntiAlias8x8 = 5,
};
enum TextRenderingHint {
  TextRenderingHintSystemDefault = 0,
  TextRenderingHintSingleBitPerPixelGridFit = 1,
  TextRenderingHintSingleBitPerPixel = 2,
  TextRenderingHintAntiAliasGridFit = 3,
  TextRenderingHintAntiAlias = 4,
  TextRenderingHintClearTypeGridFit = 5,
};
enum InterpolationMode {
  InterpolationModeInvalid = -1,
  InterpolationModeDefault = 0,
  InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7,
};
enum PixelOffsetMode {
  PixelOffsetModeInvalid = -1,
  PixelOffsetModeDefault = 0,
  PixelOffsetModeHighSpeed = 1,
  PixelOffsetModeHighQuality = 2,
  PixelOffsetModeNone = 3,
  PixelOffsetModeHalf = 4,
};
enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };
enum CompositingQuality {
  CompositingQualityInvalid = -1,
  CompositingQualityDefault = 0,
  CompositingQualityHighSpeed = 1,
  CompositingQualityHighQuality = 2,
  CompositingQualityGammaCorrected = 3,
  CompositingQualityAssumeLinear = 4,
};
enum FontStyle {
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleBoldItalic = 3,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8,
};
enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
enum StringFormatFlags {
  StringFormatFlagsDirectionRightToLeft = 0x0001,
  StringFormatFlagsDirectionVertical = 0x0002,
  StringFormatFlagsNoFitBlackBox = 0x0004,
  StringFormatFlagsDisplayFormatControl = 0x0020,
  StringFormatFlagsNoFontFallback = 0x0400,
  StringFormatFlagsMeasureTrailingSpaces = 0x0800,
  StringFormatFlagsNoWrap = 0x1000,
  StringFormatFlagsLineLimit = 0x2000,
  StringFormatFlagsNoClip = 0x4000,
};
enum StringTrimming {
  StringTrimmingNone = 0,
  StringTrimmingCharacter = 1,
  StringTrimmingWord = 2,
  StringTrimmingEllipsisCharacter = 3,
  StringTrimmingEllipsisWord = 4,
  StringTrimmingEllipsisPath = 5,
};
enum HotkeyPrefix { HotkeyPrefixNone = 0, HotkeyPrefixShow = 1, HotkeyPrefixHide = 2 };
enum ColorMatrixFlags { ColorMatrixFlagsDefault = 0, ColorMatrixFlagsSkipGrays = 1, ColorMatrixFlagsAltGray = 2 };
enum ColorAdjustType {
  ColorAdjustTypeDefault,
  ColorAdjustTypeBitmap,
  ColorAdjustTypeBrush,
  ColorAdjustTypePen,
  ColorAdjustTypeText,
  ColorAdjustTypeCount,
  ColorAdjustTypeAny,
};
enum ImageLockMode { ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4 };
enum WrapMode { WrapModeTile, WrapModeTileFlipX, WrapModeTileFlipY, WrapModeTileFlipXY, WrapModeClamp };
enum FillMode { FillModeAlternate, FillModeWinding };
enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };
enum CombineMode {
  CombineModeReplace,
  CombineModeIntersect,
  CombineModeUnion,
  CombineModeXor,
  CombineModeExclude,
  CombineModeComplement,
};
enum DashStyle { DashStyleSolid, DashStyleDash, DashStyleDot, DashStyleDashDot, DashStyleDashDotDot };
enum PenAlignment { PenAlignmentCenter = 0, PenAlignmentInset = 1 };
enum LinearGradientMode {
  LinearGradientModeHorizontal,
  LinearGradientModeVertical,
  LinearGradientModeForwardDiagonal,
  LinearGradientModeBackwardDiagonal,
};
enum ImageType { ImageTypeUnknown, ImageTypeBitmap, ImageTypeMetafile };

constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;
constexpr UINT GetPixelFormatSize(PixelFormat format) { return (static_cast<UINT>(format) >> 8) & 0xFF; }

struct GdiplusStartupInput {
  UINT GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
  void* NotificationHook = nullptr;
  void* NotificationUnhook = nullptr;
};
// No global state to set up: the token only pairs the calls.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

struct Point {
  INT X = 0, Y = 0;
  Point() = default;
  Point(INT x, INT y) : X(x), Y(y) {}
};
struct PointF {
  REAL X = 0, Y = 0;
  PointF() = default;
  PointF(REAL x, REAL y) : X(x), Y(y) {}
};
struct Size {
  INT Width = 0, Height = 0;
  Size() = default;
  Size(INT w, INT h) : Width(w), Height(h) {}
};
struct SizeF {
  REAL Width = 0, Height = 0;
  SizeF() = default;
  SizeF(REAL w, REAL h) : Width(w), Height(h) {}
};
struct Rect {
  INT X = 0, Y = 0, Width = 0, Height = 0;
  Rect() = default;
  Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
  INT GetLeft() const { return X; }
  INT GetTop() const { return Y; }
  INT GetRight() const { return X + Width; }
  INT GetBottom() const { return Y + Height; }
  BOOL Contains(INT x, INT y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
  void Inflate(INT dx, INT dy) { X -= dx, Y -= dy, Width += 2 * dx, Height += 2 * dy; }
  void Offset(INT dx, INT dy) { X += dx, Y += dy; }
};
struct RectF {
  REAL X = 0, Y = 0, Width = 0, Height = 0;
  RectF() = default;
  RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
  RectF(const PointF& p, const SizeF& s) : X(p.X), Y(p.Y), Width(s.Width), Height(s.Height) {}
  REAL GetLeft() const { return X; }
  REAL GetTop() const { return Y; }
  REAL GetRight() const { return X + Width; }
  REAL GetBottom() const { return Y + Height; }
  void Inflate(REAL dx, REAL dy) { X -= dx, Y -= dy, Width += 2 * dx, Height += 2 * dy; }
  void Offset(REAL dx, REAL dy) { X += dx, Y += dy; }
};

class Color {
 public:
  enum : ARGB {
    Black = 0xFF000000,
    White = 0xFFFFFFFF,
    Red = 0xFFFF0000,
    Green = 0xFF008000,
    Lime = 0xFF00FF00,
    Blue = 0xFF0000FF,
    Yellow = 0xFFFFFF00,
    Gray = 0xFF808080,
    DarkGray = 0xFFA9A9A9,
    LightGray = 0xFFD3D3D3,
    Orange = 0xFFFFA500,
    Transparent = 0x00FFFFFF,
  };
  static constexpr int AlphaShift = 24, RedShift = 16, GreenShift = 8, BlueShift = 0;

  Color() : m_argb(Black) {}
  Color(BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(255, r, g, b)) {}
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(a, r, g, b)) {}
  Color(ARGB argb) : m_argb(argb) {}
  BYTE GetA() const { return static_cast<BYTE>(m_argb >> AlphaShift); }
  BYTE GetR() const { return static_cast<BYTE>(m_argb >> RedShift); }
  BYTE GetG() const { return static_cast<BYTE>(m_argb >> GreenShift); }
  BYTE GetB() const { return static_cast<BYTE>(m_argb); }
  BYTE GetAlpha() const { return GetA(); }
  BYTE GetRed() const { return GetR(); }
  BYTE GetGreen() const { return GetG(); }
  BYTE GetBlue() const { return GetB(); }
  ARGB GetValue() const { return m_argb; }
  void SetValue(ARGB argb) { m_argb = argb; }
  void SetFromCOLORREF(COLORREF c) { m_argb = MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c)); }
  COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }
  static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
    return (static_cast<ARGB>(a) << AlphaShift) | (static_cast<ARGB>(r) << RedShift) |
           (static_cast<ARGB>(g) << GreenShift) | b;
  }

 private:
  ARGB m_argb;
};

// Applied to the row vector (R, G, B, A, 1), components 0..1: out[j] = sum in[i] * m[i][j].
struct ColorMatrix {
  REAL m[5][5];
};

struct BitmapData {
  UINT Width = 0;
  UINT Height = 0;
  INT Stride = 0;
  ::Gdiplus::PixelFormat PixelFormat = 0;
  void* Scan0 = nullptr;
  UINT_PTR Reserved = 0;
};

struct EncoderParameters;
struct CLSID_ {
  GUID guid;
};

class Graphics;
struct ImageData;

class Image {
 public:
  explicit Image(const WCHAR* filename, BOOL useIcm = FALSE);
  explicit Image(IStream* stream, BOOL useIcm = FALSE);
  virtual ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  static Image* FromFile(const WCHAR* filename, BOOL useIcm = FALSE);
  static Image* FromStream(IStream* stream, BOOL useIcm = FALSE);
  virtual Image* Clone();

  UINT GetWidth();
  UINT GetHeight();
  PixelFormat GetPixelFormat();
  ImageType GetType() const { return ImageTypeBitmap; }
  REAL GetHorizontalResolution() { return 96.0f; }
  REAL GetVerticalResolution() { return 96.0f; }
  Status GetLastStatus() const;
  // Writes the image as PNG (whatever encoder is asked for).
  Status Save(const WCHAR* filename, const CLSID_* encoder = nullptr, const EncoderParameters* params = nullptr);

  // Internal: the pixels (ARGB32 premultiplied), for the rest of platform/.
  ImageData* Data() const { return m_data.get(); }

 protected:
  Image();
  Status SetStatus(Status s) const;
  std::unique_ptr<ImageData> m_data;
  mutable Status m_lastStatus = Ok;
};

class Bitmap : public Image {
 public:
  explicit Bitmap(const WCHAR* filename, BOOL useIcm = FALSE);
  explicit Bitmap(IStream* stream, BOOL useIcm = FALSE);
  Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
  Bitmap(INT width, INT height, Graphics* target);
  Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0);
  Bitmap(HBITMAP bitmap, HPALETTE palette);

  static Bitmap* FromFile(const WCHAR* filename, BOOL useIcm = FALSE);
  static Bitmap* FromStream(IStream* stream, BOOL useIcm = FALSE);
  static Bitmap* FromHBITMAP(HBITMAP bitmap, HPALETTE palette);
  Image* Clone() override;
  Bitmap* Clone(const Rect& rect, PixelFormat format);
  Bitmap* Clone(INT x, INT y, INT width, INT height, PixelFormat format);

  // A GDI bitmap of the image composited over the background colour.
  Status GetHBITMAP(const Color& background, HBITMAP* out);
  Status GetHICON(HICON* out);
  Status GetPixel(INT x, INT y, Color* color);
  Status SetPixel(INT x, INT y, const Color& color);
  Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data);
  Status UnlockBits(BitmapData* data);
};

class CachedBitmap {
 public:
  CachedBitmap(Bitmap* bitmap, Graphics* graphics);
  ~CachedBitmap();
  CachedBitmap(const CachedBitmap&) = delete;
  CachedBitmap& operator=(const CachedBitmap&) = delete;
  Status GetLastStatus() const { return m_status; }
  ImageData* Data() const { return m_data.get(); }

 private:
  std::unique_ptr<ImageData> m_data;
  Status m_status = Ok;
};

class ImageAttributes {
 public:
  ImageAttributes() = default;
  Status SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                        ColorAdjustType type = ColorAdjustTypeDefault);
  Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault);
  Status SetColorKey(const Color& low, const Color& high, ColorAdjustType type = ColorAdjustTypeDefault);
  Status ClearColorKey(ColorAdjustType type = ColorAdjustTypeDefault);
  Status SetWrapMode(WrapMode, const Color& = Color(), BOOL = FALSE) { return Ok; }
  Status Reset(ColorAdjustType type = ColorAdjustTypeDefault);
  Status GetLastStatus() const { return Ok; }

  bool m_hasMatrix = false;
  ColorMatrix m_matrix{};
  ColorMatrixFlags m_matrixFlags = ColorMatrixFlagsDefault;
  bool m_hasKey = false;
  ARGB m_keyLow = 0, m_keyHigh = 0;
};

class Brush {
 public:
  virtual ~Brush() = default;
  virtual Brush* Clone() const = 0;
  Status GetLastStatus() const { return Ok; }

 protected:
  Brush() = default;
};

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& color) : m_color(color) {}
  Brush* Clone() const override { return new SolidBrush(m_color); }
  Status GetColor(Color* color) const {
    if (!color) return InvalidParameter;
    *color = m_color;
    return Ok;
  }
  Status SetColor(const Color& color) {
    m_color = color;
    return Ok;
  }

 private:
  Color m_color;
};

class LinearGradientBrush : public Brush {
 public:
  LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2)
      : m_p1(p1), m_p2(p2), m_c1(c1), m_c2(c2) {}
  LinearGradientBrush(const Point& p1, const Point& p2, const Color& c1, const Color& c2)
      : m_p1(static_cast<REAL>(p1.X), static_cast<REAL>(p1.Y)),
        m_p2(static_cast<REAL>(p2.X), static_cast<REAL>(p2.Y)),
        m_c1(c1),
        m_c2(c2) {}
  LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, LinearGradientMode mode);
  LinearGradientBrush(const Rect& rect, const Color& c1, const Color& c2, LinearGradientMode mode);
  Brush* Clone() const override { return new LinearGradientBrush(m_p1, m_p2, m_c1, m_c2); }

  PointF m_p1, m_p2;
  Color m_c1, m_c2;
};

class Pen {
 public:
  explicit Pen(const Color& color, REAL width = 1.0f) : m_color(color), m_width(width) {}
  explicit Pen(const Brush* brush, REAL width = 1.0f);
  Pen* Clone() const { return new Pen(*this); }
  Status SetWidth(REAL width) {
    m_width = width;
    return Ok;
  }
  REAL GetWidth() const { return m_width; }
  Status SetColor(const Color& color) {
    m_color = color;
    return Ok;
  }
  Status GetColor(Color* color) const {
    if (!color) return InvalidParameter;
    *color = m_color;
    return Ok;
  }
  Status SetDashStyle(DashStyle style) {
    m_dash = style;
    return Ok;
  }
  DashStyle GetDashStyle() const { return m_dash; }
  Status SetAlignment(PenAlignment alignment) {
    m_alignment = alignment;
    return Ok;
  }
  PenAlignment GetAlignment() const { return m_alignment; }
  Status GetLastStatus() const { return Ok; }

  Color m_color;
  REAL m_width;
  DashStyle m_dash = DashStyleSolid;
  PenAlignment m_alignment = PenAlignmentCenter;
};

class FontCollection;

class FontFamily {
 public:
  FontFamily() = default;
  explicit FontFamily(const WCHAR* name, const FontCollection* collection = nullptr);
  Status GetFamilyName(WCHAR* name, WCHAR language = 0) const;  // LF_FACESIZE characters
  BOOL IsAvailable() const { return !m_name.empty(); }
  Status GetLastStatus() const { return m_name.empty() ? FontFamilyNotFound : Ok; }
  static const FontFamily* GenericSansSerif();

  std::u16string m_name;
};

class Font {
 public:
  Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint,
       const FontCollection* collection = nullptr);
  Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
  Font(HDC hdc, const LOGFONTW* logfont);
  Font(HDC hdc, HFONT font);
  explicit Font(HDC hdc);
  Font* Clone() const { return new Font(*this); }
  REAL GetSize() const { return m_size; }
  INT GetStyle() const { return m_style; }
  Unit GetUnit() const { return m_unit; }
  REAL GetHeight(REAL dpi) const;  // line spacing in pixels at 96 dpi
  REAL GetHeight(const Graphics* graphics) const { return GetHeight(graphics ? 96.0f : 96.0f); }
  Status GetFamily(FontFamily* family) const;
  Status GetLogFontW(const Graphics* graphics, LOGFONTW* logfont) const;
  BOOL IsAvailable() const { return TRUE; }
  Status GetLastStatus() const { return m_status; }

  // The em size in pixels.
  REAL PixelSize() const;

  std::u16string m_family;
  REAL m_size = 0;
  INT m_style = FontStyleRegular;
  Unit m_unit = UnitPoint;
  Status m_status = Ok;
};

class StringFormat {
 public:
  explicit StringFormat(INT flags = 0, WORD language = 0) : m_flags(flags) { (void)language; }
  StringFormat(const StringFormat* other) { if (other) *this = *other; }
  Status SetAlignment(StringAlignment a) {
    m_align = a;
    return Ok;
  }
  StringAlignment GetAlignment() const { return m_align; }
  Status SetLineAlignment(StringAlignment a) {
    m_lineAlign = a;
    return Ok;
  }
  StringAlignment GetLineAlignment() const { return m_lineAlign; }
  Status SetFormatFlags(INT flags) {
    m_flags = flags;
    return Ok;
  }
  INT GetFormatFlags() const { return m_flags; }
  Status SetTrimming(StringTrimming t) {
    m_trimming = t;
    return Ok;
  }
  StringTrimming GetTrimming() const { return m_trimming; }
  Status SetHotkeyPrefix(HotkeyPrefix p) {
    m_prefix = p;
    return Ok;
  }
  HotkeyPrefix GetHotkeyPrefix() const { return m_prefix; }
  Status GetLastStatus() const { return Ok; }
  static const StringFormat* GenericDefault();
  static const StringFormat* GenericTypographic();

  INT m_flags = 0;
  StringAlignment m_align = StringAlignmentNear;
  StringAlignment m_lineAlign = StringAlignmentNear;
  StringTrimming m_trimming = StringTrimmingCharacter;
  HotkeyPrefix m_prefix = HotkeyPrefixNone;
};

struct PathData;

class GraphicsPath {
 public:
  explicit GraphicsPath(FillMode mode = FillModeAlternate);
  ~GraphicsPath();
  GraphicsPath(const GraphicsPath&) = delete;
  GraphicsPath& operator=(const GraphicsPath&) = delete;
  Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
  Status AddLine(INT x1, INT y1, INT x2, INT y2) {
    return AddLine(static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2), static_cast<REAL>(y2));
  }
  Status AddLine(const PointF& a, const PointF& b) { return AddLine(a.X, a.Y, b.X, b.Y); }
  Status AddLine(const Point& a, const Point& b) { return AddLine(a.X, a.Y, b.X, b.Y); }
  Status AddArc(REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle);
  Status AddArc(INT x, INT y, INT w, INT h, REAL startAngle, REAL sweepAngle) {
    return AddArc(static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h),
                  startAngle, sweepAngle);
  }
  Status AddArc(const RectF& r, REAL start, REAL sweep) { return AddArc(r.X, r.Y, r.Width, r.Height, start, sweep); }
  Status AddArc(const Rect& r, REAL start, REAL sweep) { return AddArc(r.X, r.Y, r.Width, r.Height, start, sweep); }
  Status AddRectangle(const RectF& rect);
  Status AddRectangle(const Rect& rect);
  Status AddEllipse(REAL x, REAL y, REAL w, REAL h);
  Status AddEllipse(INT x, INT y, INT w, INT h) {
    return AddEllipse(static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h));
  }
  Status AddEllipse(const RectF& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }
  Status AddEllipse(const Rect& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }
  Status AddPolygon(const PointF* points, INT count);
  Status AddPolygon(const Point* points, INT count);
  Status StartFigure();
  Status CloseFigure();
  Status Reset();
  Status GetBounds(RectF* bounds) const;
  Status GetBounds(Rect* bounds) const;
  Status GetLastStatus() const { return Ok; }
  PathData* Data() const { return m_data.get(); }

 private:
  std::unique_ptr<PathData> m_data;
};

struct GraphicsData;

class Graphics {
 public:
  explicit Graphics(HDC hdc);
  explicit Graphics(Image* image);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;
  static Graphics* FromHDC(HDC hdc) { return new Graphics(hdc); }
  static Graphics* FromImage(Image* image) { return new Graphics(image); }

  HDC GetHDC();
  void ReleaseHDC(HDC hdc);
  Status GetLastStatus();
  void Flush() {}

  Status SetSmoothingMode(SmoothingMode mode);
  SmoothingMode GetSmoothingMode() const;
  Status SetTextRenderingHint(TextRenderingHint hint);
  TextRenderingHint GetTextRenderingHint() const;
  Status SetInterpolationMode(InterpolationMode mode);
  InterpolationMode GetInterpolationMode() const;
  Status SetPixelOffsetMode(PixelOffsetMode mode);
  PixelOffsetMode GetPixelOffsetMode() const;
  Status SetCompositingMode(CompositingMode mode);
  CompositingMode GetCompositingMode() const;
  Status SetCompositingQuality(CompositingQuality quality);
  Status SetTextContrast(UINT) { return Ok; }
  Status SetPageUnit(Unit unit);
  REAL GetDpiX() const { return 96.0f; }
  REAL GetDpiY() const { return 96.0f; }

  Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
  Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
  Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);
  Status ResetTransform();
  Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace);
  Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
  Status SetClip(const GraphicsPath* path, CombineMode mode = CombineModeReplace);
  Status IntersectClip(const Rect& rect) { return SetClip(rect, CombineModeIntersect); }
  Status ResetClip();
  GraphicsState Save();
  Status Restore(GraphicsState state);

  Status Clear(const Color& color);

  // Images: natural size, scaled, or a source rectangle (pixels) into a destination.
  Status DrawImage(Image* image, INT x, INT y);
  Status DrawImage(Image* image, REAL x, REAL y);
  Status DrawImage(Image* image, const Point& p) { return DrawImage(image, p.X, p.Y); }
  Status DrawImage(Image* image, const PointF& p) { return DrawImage(image, p.X, p.Y); }
  Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
  Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
  Status DrawImage(Image* image, const Rect& dest) { return DrawImage(image, dest.X, dest.Y, dest.Width, dest.Height); }
  Status DrawImage(Image* image, const RectF& dest) { return DrawImage(image, dest.X, dest.Y, dest.Width, dest.Height); }
  Status DrawImage(Image* image, INT x, INT y, INT srcx, INT srcy, INT srcwidth, INT srcheight, Unit srcUnit);
  Status DrawImage(Image* image, REAL x, REAL y, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight, Unit srcUnit);
  Status DrawImage(Image* image, const Rect& dest, INT srcx, INT srcy, INT srcwidth, INT srcheight, Unit srcUnit,
                   const ImageAttributes* attributes = nullptr, void* callback = nullptr, void* callbackData = nullptr);
  Status DrawImage(Image* image, const RectF& dest, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                   Unit srcUnit, const ImageAttributes* attributes = nullptr, void* callback = nullptr,
                   void* callbackData = nullptr);
  Status DrawImage(Image* image, const Rect& dest, const Rect& source, Unit srcUnit,
                   const ImageAttributes* attributes = nullptr) {
    return DrawImage(image, dest, source.X, source.Y, source.Width, source.Height, srcUnit, attributes);
  }
  Status DrawCachedBitmap(CachedBitmap* cached, INT x, INT y);

  // Shapes.
  Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
  Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
  Status FillRectangle(const Brush* brush, const Rect& r) { return FillRectangle(brush, r.X, r.Y, r.Width, r.Height); }
  Status FillRectangle(const Brush* brush, const RectF& r) { return FillRectangle(brush, r.X, r.Y, r.Width, r.Height); }
  Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height);
  Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
  Status DrawRectangle(const Pen* pen, const Rect& r) { return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height); }
  Status DrawRectangle(const Pen* pen, const RectF& r) { return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height); }
  Status FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height);
  Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
  Status FillEllipse(const Brush* brush, const Rect& r) { return FillEllipse(brush, r.X, r.Y, r.Width, r.Height); }
  Status FillEllipse(const Brush* brush, const RectF& r) { return FillEllipse(brush, r.X, r.Y, r.Width, r.Height); }
  Status DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height);
  Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
  Status DrawEllipse(const Pen* pen, const Rect& r) { return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height); }
  Status DrawEllipse(const Pen* pen, const RectF& r) { return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height); }
  Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
  Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
  Status DrawLine(const Pen* pen, const Point& a, const Point& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }
  Status DrawLine(const Pen* pen, const PointF& a, const PointF& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }
  Status DrawLines(const Pen* pen, const Point* points, INT count);
  Status DrawLines(const Pen* pen, const PointF* points, INT count);
  Status DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle);
  Status FillPolygon(const Brush* brush, const Point* points, INT count, FillMode mode = FillModeAlternate);
  Status FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode mode = FillModeAlternate);
  Status DrawPolygon(const Pen* pen, const Point* points, INT count);
  Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
  Status FillPath(const Brush* brush, const GraphicsPath* path);
  Status DrawPath(const Pen* pen, const GraphicsPath* path);

  // Text. length -1: up to the terminating NUL.
  Status DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
                    const Brush* brush);
  Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush);
  Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const StringFormat* format,
                    const Brush* brush);
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout, const StringFormat* format,
                       RectF* bounds, INT* codepointsFitted = nullptr, INT* linesFilled = nullptr);
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                       const StringFormat* format, RectF* bounds);
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin, RectF* bounds) {
    return MeasureString(text, length, font, origin, nullptr, bounds);
  }

  GraphicsData* Data() const { return m_data.get(); }

 private:
  Status SetStatus(Status s);
  std::unique_ptr<GraphicsData> m_data;
};

}  // namespace Gdiplus
