// The skinned PNG button: which look each state shows, each look drawn when first shown and as
// the first paint composited it, the colour-matrix looks, the parent's background under
// transparent pixels, the pictures from the shared cache, toggle and check, hover tracking,
// clicks reaching the owner, and a screenshot of a row of buttons in every look.
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "UiTestSupport.h"
#include "UiToolkitSupport.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/gdiplus/ResourceImages.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "platform/mfc/CToolTipCtrl.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/GdipButton.h"
#include "ui/MemCDC.h"

namespace {

using tv::test::PumpPending;
using tv::test::PumpUntil;

constexpr UINT kOkFace = 529;       // 80 x 35, message box button
constexpr UINT kOptionOff = 314;    // 83 x 31, small option button
constexpr UINT kOptionOn = 315;     // 83 x 31, the same selected
constexpr UINT kEffectOff = 439;    // 170 x 40
constexpr UINT kEffectOn = 477;     // 170 x 40

int Channel(COLORREF c, int i) { return i == 0 ? GetRValue(c) : i == 1 ? GetGValue(c) : GetBValue(c); }

bool Near(COLORREF a, COLORREF b, int tolerance = 2) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(Channel(a, i) - Channel(b, i)) > tolerance) return false;
  return true;
}

// A host that counts the button notifications it receives and can hand its background over.
class ButtonHost : public CWnd {
 public:
  BOOL CreateHost(int cx, int cy) { return CreateEx(0, nullptr, u"buttons", WS_POPUP, CRect(0, 0, cx, cy), nullptr, 0); }

  std::vector<CGdipButton*> handOver;  // buttons given the background from the erase
  bool stripes = false;                // paint vertical stripes instead of the plain colour
  bool showPlain = false;              // hand the stripes over, but show the plain colour
  int clicks = 0;
  int doubleClicks = 0;
  int repeats = 0;  // commands that name no control: the auto-repeat's
  COLORREF StripeAt(int x) const { return (x / 3) % 2 ? RGB(0x30, 0x60, 0x90) : RGB(0x90, 0x30, 0x20); }

  afx_msg BOOL OnEraseBkgnd(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    CMemCDC mem(pDC, FALSE, rc);
    if (stripes) {
      for (int x = 0; x < rc.Width(); ++x) mem.FillSolidRect(x, 0, 1, rc.Height(), StripeAt(x));
    } else {
      mem.FillSolidRect(&rc, tv::test::kHostBack);
    }
    for (CGdipButton* b : handOver) b->CopyParentBackground(&mem);
    if (showPlain) mem.FillSolidRect(&rc, tv::test::kHostBack);
    return TRUE;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (HIWORD(wParam) == BN_CLICKED && lParam != 0) ++clicks;
    if (HIWORD(wParam) == BN_CLICKED && lParam == 0) ++repeats;
    if (HIWORD(wParam) == BN_DOUBLECLICKED) ++doubleClicks;
    return CWnd::OnCommand(wParam, lParam);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ButtonHost, CWnd)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

// Creates a standard button on the host and binds the object to it, as dialog data exchange does.
void Bind(CGdipButton& b, ButtonHost& host, UINT id, CRect rc, DWORD type = BS_PUSHBUTTON) {
  HWND h = CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE | type, rc.left, rc.top, rc.Width(),
                           rc.Height(), host.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr,
                           nullptr);
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(b.SubclassWindow(h));
}

void Show(CWnd& host) {
  host.ShowWindow(SW_SHOW);
  host.UpdateWindow();
  PumpPending();
}

// The image pixel at (x, y) as a COLORREF and its alpha.
struct ImagePixel {
  COLORREF rgb;
  int alpha;
};
ImagePixel PixelOf(UINT png, int x, int y) {
  CGdiPlusBitmapResource image;
  EXPECT_TRUE(image.Load(png, u"PNG"));
  Gdiplus::Color c;
  image.m_pBitmap->GetPixel(x, y, &c);
  return {RGB(c.GetR(), c.GetG(), c.GetB()), c.GetA()};
}

// First point (scanning rows) whose alpha satisfies pred, inside [0, w-1) x [0, h-1).
CPoint FindPixel(UINT png, int w, int h, bool (*pred)(int)) {
  for (int y = 0; y < h - 1; ++y)
    for (int x = 0; x < w - 1; ++x)
      if (pred(PixelOf(png, x, y).alpha)) return CPoint(x, y);
  return CPoint(-1, -1);
}

// The states that select each look, as the button's paint hands them to DrawItem.
struct LookCase {
  BOOL toggled;
  UINT state;
  BOOL hover;
  CDC CGdipButton::*look;
};
constexpr LookCase kNormal{FALSE, 0, FALSE, &CGdipButton::m_dcNormal};
constexpr LookCase kPressed{FALSE, ODS_SELECTED, TRUE, &CGdipButton::m_dcPressed};
constexpr LookCase kHover{FALSE, ODS_FOCUS, TRUE, &CGdipButton::m_dcHover};
constexpr LookCase kDisabled{FALSE, ODS_DISABLED | ODS_SELECTED, TRUE, &CGdipButton::m_dcDisabled};
constexpr LookCase kAltNormal{TRUE, 0, FALSE, &CGdipButton::m_dcAltNormal};
constexpr LookCase kAltPressed{TRUE, ODS_SELECTED, TRUE, &CGdipButton::m_dcAltPressed};
constexpr LookCase kAltHover{TRUE, 0, TRUE, &CGdipButton::m_dcAltHover};
constexpr CDC CGdipButton::*kEveryLook[] = {&CGdipButton::m_dcNormal,    &CGdipButton::m_dcPressed,
                                            &CGdipButton::m_dcHover,     &CGdipButton::m_dcDisabled,
                                            &CGdipButton::m_dcAltNormal, &CGdipButton::m_dcAltPressed,
                                            &CGdipButton::m_dcAltHover};

// A memory surface of w x h, black.
struct Surface {
  Surface(int w, int h) {
    screen.CreateCompatibleDC(nullptr);
    dc.CreateCompatibleDC(&screen);
    bitmap.CreateCompatibleBitmap(&screen, w, h);
    old = dc.SelectObject(&bitmap);
  }
  ~Surface() { dc.SelectObject(old); }
  CDC screen, dc;
  CBitmap bitmap;
  CBitmap* old = nullptr;
};

// Draws the button as its paint would in the case's state (on a scratch surface): the state's
// look is shown. The button keeps its own toggle and hover state.
void ShowLook(CGdipButton& b, const LookCase& c) {
  CRect rc;
  b.GetClientRect(&rc);
  Surface target(rc.Width(), rc.Height());
  const BOOL toggled = b.m_bToggled, hover = b.m_bHover;
  b.m_bToggled = c.toggled;
  b.m_bHover = c.hover;
  DRAWITEMSTRUCT dis{ODT_BUTTON, 0, 0, ODA_DRAWENTIRE, c.state, b.m_hWnd, target.dc.m_hDC, rc, 0};
  b.DrawItem(&dis);
  b.m_bToggled = toggled;
  b.m_bHover = hover;
}

void ShowEveryLook(CGdipButton& b) {
  for (const LookCase& c : {kNormal, kPressed, kHover, kDisabled}) ShowLook(b, c);
  if (b.m_bHasAltImage)
    for (const LookCase& c : {kAltNormal, kAltPressed, kAltHover}) ShowLook(b, c);
}

std::vector<COLORREF> PixelsOf(CDC& dc, int w, int h) {
  std::vector<COLORREF> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(dc.GetPixel(x, y));
  return out;
}

// A look composited as the button's first paint used to composite all its looks: a buffer over
// the paint's surface filled black, the background copied in, the image decoded from a stream of
// the resource's bytes and drawn as the look places it, the buffer copied into the look.
enum class Place { Scaled, Pressed, Hover, Disabled };
std::vector<COLORREF> LookTheFirstPaintMade(UINT png, Place place, CDC& background, int w, int h) {
  Surface paint(w, h), look(w, h);
  CMemCDC mem(&paint.dc, FALSE, CRect(0, 0, w, h));
  Gdiplus::Graphics g(mem.m_hDC);
  CGdiPlusBitmapResource image;
  EXPECT_TRUE(image.Load(png, u"PNG"));
  mem.FillSolidRect(0, 0, w, h, RGB(0, 0, 0));
  mem.BitBlt(0, 0, w, h, &background, 0, 0, SRCCOPY);
  const int iw = static_cast<int>(image.m_pBitmap->GetWidth()), ih = static_cast<int>(image.m_pBitmap->GetHeight());
  Gdiplus::ImageAttributes attributes;
  switch (place) {
    case Place::Scaled: g.DrawImage(image.m_pBitmap, 0, 0, w, h); break;
    case Place::Pressed: g.DrawImage(image.m_pBitmap, 1, 1, w, h); break;
    case Place::Hover:
    case Place::Disabled:
      attributes.SetColorMatrix(place == Place::Hover ? &CGdipButton::kHoverMatrix : &CGdipButton::kDisabledMatrix);
      g.DrawImage(image.m_pBitmap, Gdiplus::Rect(0, 0, iw, ih), 0, 0, iw, ih, Gdiplus::UnitPixel, &attributes);
      break;
  }
  look.dc.BitBlt(0, 0, w, h, &mem, 0, 0, SRCCOPY);
  return PixelsOf(look.dc, w, h);
}

class GdipButtonTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host.CreateHost(420, 120)); }
  ButtonHost host;
};

TEST_F(GdipButtonTest, EachStateCopiesItsLook) {
  CGdipButton b;
  Bind(b, host, 1201, CRect(10, 10, 93, 41));
  b.m_nImageId = kOptionOff;
  b.m_nAltImageId = kOptionOn;
  b.m_bHasAltImage = TRUE;
  Show(host);
  ASSERT_TRUE(b.m_bRendered);
  EXPECT_EQ(b.m_pCurrentDC, &b.m_dcNormal);

  struct Case {
    BOOL toggled;
    UINT state;
    BOOL hover;
    CDC CGdipButton::*look;
  };
  const Case cases[] = {
      {FALSE, 0, FALSE, &CGdipButton::m_dcNormal},
      {FALSE, ODS_DISABLED | ODS_SELECTED, TRUE, &CGdipButton::m_dcDisabled},
      {FALSE, ODS_SELECTED, TRUE, &CGdipButton::m_dcPressed},
      {FALSE, ODS_FOCUS, TRUE, &CGdipButton::m_dcHover},
      {TRUE, 0, FALSE, &CGdipButton::m_dcAltNormal},
      {TRUE, ODS_SELECTED, TRUE, &CGdipButton::m_dcAltPressed},
      {TRUE, 0, TRUE, &CGdipButton::m_dcAltHover},
      {TRUE, ODS_DISABLED, FALSE, &CGdipButton::m_dcAltNormal},  // toggled never shows grey
  };
  // Each look differs from the others at the centre, so the copy tells which one was taken.
  CDC target;
  CBitmap bitmap;
  CDC screen;
  screen.CreateCompatibleDC(nullptr);
  target.CreateCompatibleDC(&screen);
  bitmap.CreateCompatibleBitmap(&screen, 83, 31);
  CBitmap* old = target.SelectObject(&bitmap);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "toggled " << c.toggled << " state " << c.state << " hover " << c.hover);
    b.m_bToggled = c.toggled;
    b.m_bHover = c.hover;
    DRAWITEMSTRUCT dis{ODT_BUTTON, 1201, 0, ODA_DRAWENTIRE, c.state, b.m_hWnd, target.m_hDC, RECT{0, 0, 83, 31}, 0};
    target.FillSolidRect(0, 0, 83, 31, RGB(1, 2, 3));
    b.DrawItem(&dis);
    EXPECT_EQ(b.m_pCurrentDC, &(b.*c.look));
    for (CPoint p : {CPoint(41, 15), CPoint(5, 5), CPoint(80, 28)})
      EXPECT_EQ(target.GetPixel(p), (b.*c.look).GetPixel(p)) << p.x << "," << p.y;
  }
  target.SelectObject(old);
  // The looks really differ where the image is.
  EXPECT_NE(b.m_dcNormal.GetPixel(41, 15), b.m_dcAltNormal.GetPixel(41, 15));
  EXPECT_NE(b.m_dcNormal.GetPixel(41, 15), b.m_dcDisabled.GetPixel(41, 15));
}

TEST_F(GdipButtonTest, HoverAndDisabledLooksGoThroughTheirColourMatrices) {
  CGdipButton b;
  Bind(b, host, 1202, CRect(20, 30, 100, 65));
  b.m_nImageId = kOkFace;
  Show(host);
  ASSERT_TRUE(b.m_bRendered);
  ShowEveryLook(b);

  const CPoint opaque = FindPixel(kOkFace, 80, 35, [](int a) { return a == 255; });
  ASSERT_GE(opaque.x, 0);
  // Check a few opaque pixels spread over the face.
  std::vector<CPoint> points{opaque, CPoint(40, 17), CPoint(20, 25)};
  for (CPoint p : points) {
    const ImagePixel px = PixelOf(kOkFace, p.x, p.y);
    if (px.alpha != 255) continue;
    SCOPED_TRACE(::testing::Message() << "at " << p.x << "," << p.y);
    EXPECT_TRUE(Near(b.m_dcNormal.GetPixel(p), px.rgb));
    // Hover: every channel x 1.05 + 0.05.
    auto hover = [](int v) { return std::min(255, static_cast<int>(std::lround(v * 1.05 + 0.05 * 255))); };
    const COLORREF expectedHover =
        RGB(hover(GetRValue(px.rgb)), hover(GetGValue(px.rgb)), hover(GetBValue(px.rgb)));
    EXPECT_TRUE(Near(b.m_dcHover.GetPixel(p), expectedHover))
        << std::hex << b.m_dcHover.GetPixel(p) << " vs " << expectedHover;
    // Disabled: grey of 0.3 R + 0.59 G + 0.11 B.
    const int grey = static_cast<int>(
        std::lround(0.3 * GetRValue(px.rgb) + 0.59 * GetGValue(px.rgb) + 0.11 * GetBValue(px.rgb)));
    EXPECT_TRUE(Near(b.m_dcDisabled.GetPixel(p), RGB(grey, grey, grey)))
        << std::hex << b.m_dcDisabled.GetPixel(p) << " vs grey " << grey;
    // Pressed: the same image one pixel right and down.
    EXPECT_EQ(b.m_dcPressed.GetPixel(p.x + 1, p.y + 1), b.m_dcNormal.GetPixel(p));
  }
}

TEST_F(GdipButtonTest, TransparentPixelsShowTheParentsBackground) {
  // One button gets the background from the host's erase, the other reads the painted parent.
  host.stripes = true;
  CGdipButton handed, read;
  Bind(handed, host, 1203, CRect(11, 10, 91, 45));
  Bind(read, host, 1204, CRect(150, 50, 230, 85));
  handed.m_nImageId = read.m_nImageId = kOkFace;
  host.handOver.push_back(&handed);
  Show(host);
  ASSERT_TRUE(handed.m_bRendered);
  ASSERT_TRUE(read.m_bRendered);
  ShowEveryLook(handed);
  ShowEveryLook(read);

  const CPoint clear = FindPixel(kOkFace, 80, 35, [](int a) { return a == 0; });
  ASSERT_GE(clear.x, 0) << "the face has no transparent pixel";
  struct Case {
    CGdipButton* button;
    int left;
  };
  for (const Case& c : {Case{&handed, 11}, Case{&read, 150}}) {
    const COLORREF under = host.StripeAt(c.left + clear.x);
    for (CDC* look : {&c.button->m_dcNormal, &c.button->m_dcHover, &c.button->m_dcDisabled})
      EXPECT_EQ(look->GetPixel(clear), under);
    // The pressed look moves the image: its top-left pixel is always the background.
    EXPECT_EQ(c.button->m_dcPressed.GetPixel(0, 0), host.StripeAt(c.left));
  }
  // The looks made, no background is kept, nor one handed over at a later erase (over a plain
  // parent now); the looks stay as they were made.
  host.stripes = false;
  host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  tv::test::PumpPending();
  for (CGdipButton* button : {&handed, &read}) EXPECT_EQ(button->m_dcBackground.m_hDC, nullptr);
  EXPECT_EQ(handed.m_dcNormal.GetPixel(clear), host.StripeAt(11 + clear.x));
  host.stripes = true;
  host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  tv::test::PumpPending();
  // The screen shows the same.
  QImage shot = tv::platform::CaptureWindowImage(host.m_hWnd);
  EXPECT_EQ(shot.pixel(11 + clear.x, 10 + clear.y) & 0xFFFFFF,
            static_cast<QRgb>(GetRValue(host.StripeAt(11 + clear.x)) << 16 |
                              GetGValue(host.StripeAt(11 + clear.x)) << 8 | GetBValue(host.StripeAt(11 + clear.x))));
}

// What the owner hands over at the first paint is the background, even where the parent's own
// pixels differ: the button does not read them over it.
TEST_F(GdipButtonTest, AHandedOverBackgroundIsKeptOverThePixelsOfTheParent) {
  host.stripes = true;
  host.showPlain = true;
  CGdipButton handed;
  Bind(handed, host, 1219, CRect(11, 10, 91, 45));
  handed.m_nImageId = kOkFace;
  host.handOver.push_back(&handed);
  Show(host);
  ASSERT_TRUE(handed.m_bRendered);
  ShowEveryLook(handed);
  const CPoint clear = FindPixel(kOkFace, 80, 35, [](int a) { return a == 0; });
  ASSERT_GE(clear.x, 0) << "the face has no transparent pixel";
  for (CDC* look : {&handed.m_dcNormal, &handed.m_dcHover, &handed.m_dcDisabled})
    EXPECT_EQ(look->GetPixel(clear), host.StripeAt(11 + clear.x));
  EXPECT_EQ(handed.m_dcPressed.GetPixel(0, 0), host.StripeAt(11));
}

// Each look is drawn the first time it is shown, not before, and over the background of the
// first paint even when the parent has painted something else since: pixel for pixel what the
// first paint used to make of it. The background stays until the button's last look is drawn;
// a button of one state has four looks.
TEST_F(GdipButtonTest, EachLookIsDrawnWhenFirstShownAsTheFirstPaintUsedToDrawIt) {
  host.stripes = true;
  CGdipButton handed, read, plain;
  Bind(handed, host, 1214, CRect(11, 10, 181, 50));
  Bind(read, host, 1215, CRect(200, 10, 370, 50));
  Bind(plain, host, 1216, CRect(20, 70, 100, 105));
  for (CGdipButton* b : {&handed, &read}) {
    b->m_nImageId = kEffectOff;
    b->m_nAltImageId = kEffectOn;
    b->m_bHasAltImage = TRUE;
  }
  plain.m_nImageId = kOkFace;
  plain.m_nAltImageId = kEffectOn;  // without two states it never shows
  host.handOver.push_back(&handed);
  Show(host);
  for (CGdipButton* b : {&handed, &read, &plain}) {
    ASSERT_TRUE(b->m_bRendered);
    for (CDC CGdipButton::*look : kEveryLook)
      EXPECT_EQ((b->*look).m_hDC != nullptr, look == &CGdipButton::m_dcNormal);
    EXPECT_NE(b->m_dcBackground.m_hDC, nullptr);
  }
  // The parent paints plain now and hands its background to every button.
  host.stripes = false;
  host.handOver = {&handed, &read, &plain};
  host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  PumpPending();

  struct Step {
    LookCase look;
    Place place;
    bool alt;
  };
  struct Case {
    CGdipButton* button;
    int left;
    std::vector<Step> steps;  // the last one draws the last look
  };
  const std::vector<Step> twoStates = {{kHover, Place::Hover, false},         {kAltNormal, Place::Scaled, true},
                                       {kDisabled, Place::Disabled, false},   {kAltPressed, Place::Pressed, true},
                                       {kNormal, Place::Scaled, false},       {kPressed, Place::Pressed, false},
                                       {kAltHover, Place::Hover, true}};
  const std::vector<Step> oneState = {{kPressed, Place::Pressed, false},
                                      {kDisabled, Place::Disabled, false},
                                      {kHover, Place::Hover, false}};
  for (const Case& c : {Case{&handed, 11, twoStates}, Case{&read, 200, twoStates}, Case{&plain, 20, oneState}}) {
    CRect rc;
    c.button->GetClientRect(&rc);
    const int w = rc.Width(), h = rc.Height();
    Surface background(w, h);
    for (int x = 0; x < w; ++x) background.dc.FillSolidRect(x, 0, 1, h, host.StripeAt(c.left + x));
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      SCOPED_TRACE(::testing::Message() << "button at " << c.left << ", step " << i);
      CDC& look = c.button->*step.look.look;
      const bool shownBefore = look.m_hDC != nullptr;
      EXPECT_EQ(shownBefore, step.look.look == &CGdipButton::m_dcNormal);
      ShowLook(*c.button, step.look);
      ASSERT_NE(look.m_hDC, nullptr);
      const UINT png = step.alt ? c.button->m_nAltImageId : c.button->m_nImageId;
      EXPECT_TRUE(PixelsOf(look, w, h) == LookTheFirstPaintMade(png, step.place, background.dc, w, h));
      EXPECT_EQ(c.button->m_dcBackground.m_hDC == nullptr, i + 1 == c.steps.size());
    }
  }
  // A button of one state has no alternate looks to draw.
  ShowLook(plain, kAltNormal);
  for (CDC CGdipButton::*look : {&CGdipButton::m_dcAltNormal, &CGdipButton::m_dcAltPressed, &CGdipButton::m_dcAltHover})
    EXPECT_EQ((plain.*look).m_hDC, nullptr);
}

// The images and the icons (drawn at every paint) come from the shared resource picture cache:
// two buttons on the same pictures decode each picture once, and later paints and looks decode
// nothing.
TEST_F(GdipButtonTest, PicturesComeFromTheSharedCacheDecodedOnce) {
  constexpr UINT kMinusPng = 537, kPlusPng = 538;
  CGdipButton a, b;
  Bind(a, host, 1217, CRect(10, 10, 60, 40));
  Bind(b, host, 1218, CRect(100, 10, 150, 40));
  for (CGdipButton* button : {&a, &b}) {
    button->m_nImageId = kMinusPng;
    button->m_nIconId = kPlusPng;
  }
  const std::size_t before = tv::platform::PngResourceCacheFigures().decodes;
  Show(host);
  ASSERT_TRUE(a.m_bRendered && b.m_bRendered);
  EXPECT_EQ(tv::platform::PngResourceCacheFigures().decodes, before + 2);
  for (int round = 0; round < 3; ++round) {
    for (CGdipButton* button : {&a, &b}) {
      button->Invalidate(FALSE);
      ShowEveryLook(*button);
    }
    host.UpdateWindow();
  }
  EXPECT_EQ(tv::platform::PngResourceCacheFigures().decodes, before + 2);
}

TEST_F(GdipButtonTest, ToggleAndCheck) {
  CGdipButton plain, twoState, check;
  Bind(plain, host, 1205, CRect(10, 10, 93, 41));
  Bind(twoState, host, 1206, CRect(100, 10, 183, 41));
  Bind(check, host, 1207, CRect(200, 10, 283, 41), BS_AUTOCHECKBOX);
  for (CGdipButton* b : {&plain, &twoState, &check}) b->m_nImageId = kOptionOff;
  twoState.m_nAltImageId = kOptionOn;
  twoState.m_bHasAltImage = TRUE;
  Show(host);
  EXPECT_EQ(plain.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
  EXPECT_EQ(check.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
  EXPECT_FALSE(plain.m_bCheckBox);
  EXPECT_TRUE(check.m_bCheckBox);

  // Without an alternate image only the caption colour changes.
  plain.SetToggle(TRUE, RGB(0xC0, 0, 0));
  EXPECT_FALSE(plain.m_bToggled);
  EXPECT_EQ(plain.m_crCaption, RGB(0xC0, 0, 0));
  EXPECT_EQ(plain.m_pCurrentDC, &plain.m_dcNormal);

  twoState.m_bChecked = TRUE;
  twoState.SetToggle(TRUE, RGB(0xFF, 0xFF, 0xFF));
  EXPECT_TRUE(twoState.m_bToggled);
  EXPECT_EQ(twoState.m_pCurrentDC, &twoState.m_dcAltNormal);
  // The look pointed at is drawn by the paint that shows it.
  EXPECT_EQ(twoState.m_dcAltNormal.m_hDC, nullptr);
  twoState.UpdateWindow();
  ASSERT_NE(twoState.m_dcAltNormal.m_hDC, nullptr);
  const QImage toggled = tv::platform::CaptureWindowImage(host.m_hWnd);
  for (CPoint p : {CPoint(41, 15), CPoint(5, 5)}) {
    const COLORREF look = twoState.m_dcAltNormal.GetPixel(p);
    EXPECT_EQ(toggled.pixel(100 + p.x, 10 + p.y) & 0xFFFFFF,
              static_cast<QRgb>(GetRValue(look) << 16 | GetGValue(look) << 8 | GetBValue(look)));
  }
  EXPECT_TRUE(twoState.m_bChecked);
  twoState.SetToggle(FALSE, RGB(0xE4, 0xE4, 0xE4));
  EXPECT_FALSE(twoState.m_bToggled);
  EXPECT_FALSE(twoState.m_bChecked);  // switching off unchecks
  EXPECT_EQ(twoState.m_pCurrentDC, &twoState.m_dcNormal);

  // BM_SETCHECK / BM_GETCHECK: only a check button keeps a state; indeterminate counts as on.
  struct Case {
    CGdipButton* button;
    WPARAM set;
    LRESULT got;
  };
  for (const Case& c : {Case{&check, BST_CHECKED, TRUE}, Case{&check, BST_UNCHECKED, FALSE},
                        Case{&check, BST_INDETERMINATE, TRUE}, Case{&plain, BST_CHECKED, FALSE}}) {
    c.button->SendMessage(BM_SETCHECK, c.set);
    EXPECT_EQ(c.button->SendMessage(BM_GETCHECK), c.got) << "set " << c.set;
  }

  // A checked, untoggled button wears a red frame; the frame goes with the toggle.
  check.SendMessage(BM_SETCHECK, BST_CHECKED);
  check.UpdateWindow();
  QImage shot = tv::platform::CaptureWindowImage(host.m_hWnd);
  EXPECT_EQ(shot.pixel(200, 25) & 0xFFFFFF, 0xFF0000u);  // the frame's inner half lies on the edge pixels
}

TEST_F(GdipButtonTest, ClicksReachTheOwnerAndAFastSecondClickIsASecondClick) {
  CGdipButton push, check;
  Bind(push, host, 1208, CRect(10, 10, 90, 45));
  Bind(check, host, 1209, CRect(100, 10, 180, 45), BS_CHECKBOX);
  push.m_nImageId = check.m_nImageId = kOkFace;
  Show(host);

  tv::test::Click(host.m_hWnd, QPoint(40, 25), 1000);
  EXPECT_EQ(host.clicks, 1);
  EXPECT_EQ(GetFocus(), push.m_hWnd);  // a click takes the focus
  tv::test::Click(host.m_hWnd, QPoint(40, 25), 1100);  // within the double-click time
  EXPECT_EQ(host.clicks, 2);
  EXPECT_EQ(host.doubleClicks, 0);

  // On a check button each of the two clicks flips the state.
  tv::test::Click(host.m_hWnd, QPoint(130, 25), 5000);
  EXPECT_EQ(check.SendMessage(BM_GETCHECK), TRUE);
  tv::test::Click(host.m_hWnd, QPoint(130, 25), 5100);
  EXPECT_EQ(check.SendMessage(BM_GETCHECK), FALSE);
  EXPECT_EQ(host.clicks, 4);
  EXPECT_EQ(host.doubleClicks, 0);
}

TEST(GdipButtonRepeat, HoldingTheButtonRepeatsItsCommandFasterAndFaster) {
  tv::platform::ScopedVirtualClock clock(5'000'000, false);
  ButtonHost host;
  ASSERT_TRUE(host.CreateHost(200, 60));
  CGdipButton b;
  Bind(b, host, 1213, CRect(10, 10, 90, 45));
  b.m_nImageId = kOkFace;
  b.m_bAutoRepeat = TRUE;
  Show(host);

  tv::test::MouseEvent(host.m_hWnd, QEvent::MouseButtonPress, QPoint(40, 25));
  EXPECT_TRUE(b.m_bLButtonDown);
  // 1,000 ms to the first repeat, ten more at 100 ms, then every 10 ms. The clock moves in
  // 10 ms steps, each handled before the next, as a running program sees them.
  auto expected = [](int t) { return t < 1000 ? 0 : t < 2000 ? 1 + (t - 1000) / 100 : 11 + (t - 2000) / 10; };
  for (int t = 10; t <= 2040; t += 10) {
    clock->Advance(10);
    ASSERT_TRUE(PumpUntil([&] { return host.repeats >= expected(t); })) << "at " << t << " ms";
    PumpPending();
    ASSERT_EQ(host.repeats, expected(t)) << "at " << t << " ms";
  }
  tv::test::MouseEvent(host.m_hWnd, QEvent::MouseButtonRelease, QPoint(40, 25), Qt::LeftButton, 1);
  EXPECT_EQ(host.clicks, 1);  // the release is the ordinary click
  EXPECT_EQ(b.m_nRepeatCount, 0u);
  clock->Advance(2000);
  PumpPending();
  EXPECT_EQ(host.repeats, 15);
}

TEST_F(GdipButtonTest, HoverFollowsTheMouseInAndOut) {
  CGdipButton b;
  Bind(b, host, 1210, CRect(10, 10, 90, 45));
  b.m_nImageId = kOkFace;
  Show(host);
  for (int round = 0; round < 2; ++round) {  // leaving disarms tracking, so entering again works
    SCOPED_TRACE(round);
    tv::test::MouseEvent(host.m_hWnd, QEvent::MouseMove, QPoint(40, 25));
    EXPECT_TRUE(b.m_bTracking);
    ASSERT_TRUE(PumpUntil([&] { return b.m_bHover == TRUE; }));
    host.UpdateWindow();
    EXPECT_EQ(b.m_pCurrentDC, &b.m_dcHover);
    tv::test::MouseEvent(host.m_hWnd, QEvent::MouseMove, QPoint(300, 100));
    ASSERT_TRUE(PumpUntil([&] { return b.m_bHover == FALSE; }));
    EXPECT_FALSE(b.m_bTracking);
    host.UpdateWindow();
    EXPECT_EQ(b.m_pCurrentDC, &b.m_dcNormal);
  }
}

TEST_F(GdipButtonTest, HoverPopsUpAFreshToolTipAtOnceWhenTheButtonHasATip) {
  CGdipButton plain, tipped;
  Bind(plain, host, 1211, CRect(10, 10, 90, 45));
  Bind(tipped, host, 1212, CRect(100, 10, 180, 45));
  plain.m_nImageId = tipped.m_nImageId = kOkFace;
  tipped.m_strToolTip = u"Save the profile";
  Show(host);

  tv::test::MouseEvent(host.m_hWnd, QEvent::MouseMove, QPoint(40, 25));
  ASSERT_TRUE(PumpUntil([&] { return plain.m_bHover == TRUE; }));
  EXPECT_EQ(plain.m_pToolTip, nullptr);  // no text, no tip

  HWND firstTip = nullptr;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    tv::test::MouseEvent(host.m_hWnd, QEvent::MouseMove, QPoint(140, 25));
    ASSERT_TRUE(PumpUntil([&] { return tipped.m_bHover == TRUE && tipped.m_pToolTip; }));
    CToolTipCtrl* tip = tipped.m_pToolTip;
    EXPECT_TRUE(tip->IsWindowVisible());  // shown without the usual wait
    CString shown;
    tip->GetWindowText(shown);
    EXPECT_EQ(shown, CString(u"Save the profile"));
    EXPECT_EQ(tip->GetTipBkColor(), RGB(0, 0, 0));
    EXPECT_EQ(tip->GetTipTextColor(), RGB(0xFF, 0xFF, 0xFF));
    if (round == 0) firstTip = tip->m_hWnd;
    else EXPECT_FALSE(IsWindow(firstTip));  // the old tip went before the new one came
    tv::test::MouseEvent(host.m_hWnd, QEvent::MouseMove, QPoint(300, 100));
    ASSERT_TRUE(PumpUntil([&] { return tipped.m_bHover == FALSE; }));
  }
  // Destroying the button deletes its tip.
  const HWND tipWindow = tipped.m_pToolTip->m_hWnd;
  tipped.DestroyWindow();
  EXPECT_EQ(tipped.m_pToolTip, nullptr);
  EXPECT_FALSE(IsWindow(tipWindow));
}

TEST_F(GdipButtonTest, ScreenshotOfEveryLook) {
  ButtonHost row;
  ASSERT_TRUE(row.CreateHost(4 * 190 + 10, 2 * 60 + 70));
  std::vector<std::unique_ptr<CGdipButton>> buttons;
  LOGFONTW lf{};
  lf.lfHeight = 18;
  lf.lfWeight = FW_BOLD;
  const char16_t face[] = u"Noto Sans";
  std::copy(std::begin(face), std::end(face), lf.lfFaceName);
  const char16_t* names[] = {u"NORMAL", u"HOVER", u"PRESSED", u"DISABLED",
                             u"TOGGLED", u"TOGGLED HOVER", u"TOGGLED PRESSED", u"CHECKED"};
  for (int i = 0; i < 8; ++i) {
    auto b = std::make_unique<CGdipButton>();
    const int x = 10 + (i % 4) * 190, y = 20 + (i / 4) * 60;
    Bind(*b, row, 1300 + static_cast<UINT>(i), CRect(x, y, x + 170, y + 40), i == 7 ? BS_AUTOCHECKBOX : BS_PUSHBUTTON);
    b->m_nImageId = kEffectOff;
    b->m_nAltImageId = kEffectOn;
    b->m_bHasAltImage = TRUE;
    b->SetLabel(names[i], CRect(0, 0, 0, 0), lf, DT_CENTER | DT_VCENTER | DT_SINGLELINE, RGB(0xE6, 0xE4, 0xE4));
    row.handOver.push_back(b.get());
    buttons.push_back(std::move(b));
  }
  // An OK face with a caption below the row.
  CGdipButton ok;
  Bind(ok, row, 1320, CRect(10, 140, 90, 175));
  ok.m_nImageId = kOkFace;
  ok.SetCaption(u"OK");
  Show(row);
  buttons[1]->m_bHover = TRUE;
  buttons[2]->SendMessage(BM_SETSTATE, TRUE);
  buttons[3]->EnableWindow(FALSE);
  for (int i = 4; i < 7; ++i) buttons[static_cast<size_t>(i)]->SetToggle(TRUE, RGB(0xFF, 0xFF, 0xFF));
  buttons[5]->m_bHover = TRUE;
  buttons[6]->SendMessage(BM_SETSTATE, TRUE);
  buttons[7]->SendMessage(BM_SETCHECK, BST_CHECKED);
  for (auto& b : buttons) b->Invalidate(FALSE);
  row.UpdateWindow();
  EXPECT_EQ(buttons[3]->m_pCurrentDC, &buttons[3]->m_dcDisabled);
  EXPECT_EQ(buttons[6]->m_pCurrentDC, &buttons[6]->m_dcAltPressed);
  tv::test::SaveScreenshot(row.m_hWnd, "ui_gdipbutton_looks");
}

}  // namespace
