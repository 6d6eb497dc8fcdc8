#include "mainwindow/FrontLed.h"

#include <algorithm>

#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/MainWindowGlobals.h"
#include "keys/KeyGeometry.h"
#include "keys/KeyLabels.h"
#include "device/KeyColorTransfer.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/win32/user/WinUser.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/MemCDC.h"
#include "ui/ProgramColours.h"

namespace {

constexpr int kHiddenButtonId = 3;
constexpr UINT kHiddenButtonPng = 350;
constexpr RECT kHiddenButtonPlace{25, 65, 25 + 31, 65 + 119};
constexpr int kRepaintCommand = 1;
constexpr UINT_PTR kPageTimer = 103;
constexpr int kSmallDrag = 10;  // a drag up to this size adds the keys it touches
constexpr BYTE kColorAlpha = 0xA0;
constexpr Gdiplus::ARGB kDragFrame = 0xFF00FF00;
constexpr Gdiplus::ARGB kSelectedFrame = 0xFFFF0000;
constexpr Gdiplus::REAL kSelectedFrameWidth = 3.0f;
constexpr Gdiplus::ARGB kHoverFill = 0x64FF0000;
constexpr int kBrightnessFull = 32;

// The picture code the COLOR page shows (SetFrontLedLayout).
int s_nLayoutCode = 0;

const KeyPictureLayout& CurrentLayout() { return PagePictureLayout(s_nLayoutCode); }

bool IsSelected(unsigned int k) {
  return std::find(g_vecSelectedKeys.begin(), g_vecSelectedKeys.end(), k) != g_vecSelectedKeys.end();
}

KeyRect Normalised(CPoint a, CPoint b) {
  return KeyRect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x) + 1, std::abs(a.y - b.y) + 1};
}

// The key's colour scaled by the brightness (0..32), each product truncated.
Gdiplus::Color ScaledKeyColor(COLORREF clr, int nBrightness) {
  const double f = nBrightness * 0.03125;
  return Gdiplus::Color(kColorAlpha, static_cast<BYTE>(GetRValue(clr) * f), static_cast<BYTE>(GetGValue(clr) * f),
                        static_cast<BYTE>(GetBValue(clr) * f));
}

constexpr int kKnobKey = 105;  // the knob, drawn round

// The knob is round: its colour, selection frame and hover fill follow its shape.
void FillKeyShape(Gdiplus::Graphics& g, const Gdiplus::Brush& brush, int nDeviceKey, const KeyRect& rc) {
  if (nDeviceKey == kKnobKey) g.FillEllipse(&brush, rc.x, rc.y, rc.width, rc.height);
  else g.FillRectangle(&brush, rc.x, rc.y, rc.width, rc.height);
}

void FrameKeyShape(Gdiplus::Graphics& g, const Gdiplus::Pen& pen, int nDeviceKey, const KeyRect& rc) {
  if (nDeviceKey == kKnobKey) g.DrawEllipse(&pen, rc.x, rc.y, rc.width, rc.height);
  else g.DrawRectangle(&pen, rc.x, rc.y, rc.width, rc.height);
}

// A key colour veils the legend printed on the picture's key. The legend is drawn again over
// the colour: the picture's bright pixels (the legend) become opaque, its darker key face
// transparent, in white on dark and middle colours and in near-black on light ones, so the
// legend reads on every colour.
void RedrawLegend(Gdiplus::Graphics& g, Gdiplus::Bitmap* pPicture, const KeyRect& rc, const Gdiplus::Color& fill) {
  if (!pPicture) return;
  const double dAlpha = fill.GetA() / 255.0;
  const double dFace = 0x38 / 255.0;  // the key face under the veil
  auto shown = [&](BYTE c) { return dAlpha * c / 255.0 + (1.0 - dAlpha) * dFace; };
  const double dLuma = 0.299 * shown(fill.GetR()) + 0.587 * shown(fill.GetG()) + 0.114 * shown(fill.GetB());
  const Gdiplus::REAL text = dLuma > 0.45 ? 0.08f : 0.96f;
  Gdiplus::ColorMatrix m{};
  for (int j = 0; j < 3; ++j) m.m[4][j] = text;
  for (int i = 0; i < 3; ++i) m.m[i][3] = 2.0f / 3.0f;  // alpha = 2 x the pixel's mean - 0.7
  m.m[4][3] = -0.7f;
  Gdiplus::ImageAttributes attributes;
  attributes.SetColorMatrix(&m);
  g.DrawImage(pPicture, Gdiplus::Rect(rc.x, rc.y, rc.width, rc.height), rc.x, rc.y, rc.width, rc.height,
              Gdiplus::UnitPixel, &attributes);
}

}  // namespace

void SetFrontLedLayout(int nCode) {
  s_nLayoutCode = nCode;
  if (g_pFrontLed) g_pFrontLed->m_nLayoutCode = nCode;
}

int HitTestLedKey(int x, int y, RECT* pRect) {
  KeyRect rc;
  const int nKey = HitTestDeviceKey(CurrentLayout(), x, y, &rc);
  if (nKey >= 0 && pRect) *pRect = RECT{rc.x, rc.y, rc.x + rc.width, rc.y + rc.height};
  return nKey;
}

CFrontLed::CFrontLed(CWnd* pParent) : CDialogEx(IDD, pParent) {}

CFrontLed::~CFrontLed() { ReleasePictures(); }

void CFrontLed::ReleasePictures() {
  delete m_pPicture;
  m_pPicture = nullptr;
  delete m_pCanvas;
  m_pCanvas = nullptr;
  m_nPictureId = m_nCanvasId = 0;
}

void CFrontLed::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, kHiddenButtonId, m_btnHidden);
}

BOOL CFrontLed::OnInitDialog() {
  CDialogEx::OnInitDialog();
  ModifyStyle(WS_CAPTION, 0);
  m_nLayoutCode = s_nLayoutCode;
  LoadKeyboardPicture(0);
  LoadKeyboardBackground(0);
  if (m_btnHidden.GetSafeHwnd()) {
    m_btnHidden.m_nImageId = kHiddenButtonPng;
    m_btnHidden.MoveWindow(&kHiddenButtonPlace);
    m_btnHidden.ShowWindow(SW_HIDE);
  }
  return TRUE;
}

void CFrontLed::LoadKeyboardPicture(int) {
  const UINT nImageId = CurrentLayout().nImageId;
  // The same picture again changes nothing.
  if (m_pPicture && m_nPictureId == nImageId) return;
  delete m_pPicture;
  m_pPicture = DecodePngResource(nImageId);
  m_nPictureId = m_pPicture ? nImageId : 0;
}

void CFrontLed::LoadKeyboardBackground(int) {
  const UINT nImageId = CurrentLayout().nImageId;
  if (m_pCanvas && m_nCanvasId == nImageId) return;
  delete m_pCanvas;
  m_pCanvas = DecodePngResource(nImageId);
  m_nCanvasId = m_pCanvas ? nImageId : 0;
}

BOOL CFrontLed::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    switch (pMsg->wParam) {
      case VK_RETURN:
      case VK_SPACE:
      case VK_LWIN:
      case VK_RWIN:
      case VK_F1:
        pMsg->wParam = 0;
        return TRUE;
      case VK_ESCAPE:
        g_vecSelectedKeys.clear();
        Invalidate();
        pMsg->wParam = 0;
        return TRUE;
      default:
        break;
    }
  }
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) && pMsg->wParam == VK_MENU) {
    SetFocus();
    return TRUE;
  }
  return CDialogEx::PreTranslateMessage(pMsg);
}

void CFrontLed::DrawKeyboard(CDC* pDC, const CRect& rcClient) {
  Gdiplus::Graphics g(pDC->GetSafeHdc());
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::Color backgroundColour;
  backgroundColour.SetFromCOLORREF(kProgramBackground);
  Gdiplus::SolidBrush background(backgroundColour);
  g.FillRectangle(&background, 0, 0, rcClient.Width(), rcClient.Height());
  if (m_pPicture) g.DrawImage(m_pPicture, 0, 0, static_cast<INT>(m_pPicture->GetWidth()), static_cast<INT>(m_pPicture->GetHeight()));

  // 2. The drag rectangle.
  if (m_bDragging) {
    const KeyRect drag = Normalised(m_ptDragStart, m_ptDragEnd);
    Gdiplus::Pen frame{Gdiplus::Color(kDragFrame)};
    g.DrawRectangle(&frame, drag.x, drag.y, drag.width, drag.height);
  }

  const KeyPictureLayout& layout = CurrentLayout();
  // 3. The key colours.
  if (!m_bHideColors) {
    const int nBrightness = std::clamp(m_nBrightness, 0, kBrightnessFull);
    for (const PictureKey& key : layout.keys) {
      if (key.nDeviceKey < 0 || key.nDeviceKey >= KEY_COLOR_COUNT || key.rc.IsEmpty()) continue;
      const Gdiplus::Color colour = ScaledKeyColor(g_clrKeyColors[key.nDeviceKey], nBrightness);
      Gdiplus::SolidBrush fill(colour);
      FillKeyShape(g, fill, key.nDeviceKey, key.rc);
      if (key.nDeviceKey != kKnobKey) RedrawLegend(g, m_pPicture, key.rc, colour);
    }
  }
  // 4. The selection.
  Gdiplus::Pen selected{Gdiplus::Color(kSelectedFrame), kSelectedFrameWidth};
  for (unsigned int k : g_vecSelectedKeys) {
    const KeyRect rc = DeviceKeyRect(layout, static_cast<int>(k));
    if (!rc.IsEmpty()) FrameKeyShape(g, selected, static_cast<int>(k), rc);
  }
  // 5. The hovered key.
  if (!m_bDragging && m_nHoverKey >= 0) {
    const KeyRect rc = DeviceKeyRect(layout, m_nHoverKey);
    Gdiplus::SolidBrush hover{Gdiplus::Color(kHoverFill)};
    if (!rc.IsEmpty()) FillKeyShape(g, hover, m_nHoverKey, rc);
  }
}

void CFrontLed::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  CMemCDC mem(&dc, FALSE, rc);
  DrawKeyboard(&mem, rc);
}

BOOL CFrontLed::OnEraseBkgnd(CDC* pDC) {
  // The picture under the hidden button is its background, handed over once.
  if (pDC && m_btnHidden.GetSafeHwnd() && m_bFirstErase) {
    m_bFirstErase = false;
    CRect rc;
    GetClientRect(&rc);
    CMemCDC mem(pDC, FALSE, rc);
    DrawKeyboard(&mem, rc);
    m_btnHidden.CopyParentBackground(&mem);
  }
  return TRUE;
}

void CFrontLed::OnLButtonDown(UINT, CPoint point) {
  m_ptDragStart = point;
  m_ptDragEnd = point;
  m_bDragging = 1;
}

void CFrontLed::OnMouseMove(UINT, CPoint point) {
  if (m_bDragging) {
    m_bDragMoved = 1;
    m_ptDragEnd = point;
    const KeyRect drag = Normalised(m_ptDragStart, m_ptDragEnd);
    const KeyPictureLayout& layout = CurrentLayout();
    const auto touches = [&](const PictureKey& key) { return key.nDeviceKey >= 0 && key.rc.Intersects(drag); };
    const bool bAnyKey = std::any_of(layout.keys.begin(), layout.keys.end(), touches);
    // A drag beyond 10 pixels selects exactly the keys under it; a smaller one adds them.
    if (bAnyKey && (drag.width > kSmallDrag || drag.height > kSmallDrag)) g_vecSelectedKeys.clear();
    for (const PictureKey& key : layout.keys) {
      if (!touches(key)) continue;
      const auto k = static_cast<unsigned int>(key.nDeviceKey);
      if (!IsSelected(k)) g_vecSelectedKeys.push_back(k);
    }
    Invalidate(FALSE);
    return;
  }

  m_bDragMoved = 0;
  CRect rcClient;
  GetClientRect(&rcClient);
  if (!rcClient.PtInRect(point)) point = CPoint(0, 0);
  const int nKey = HitTestLedKey(point.x, point.y, nullptr);
  if (nKey != m_nHoverKey) {
    m_nHoverKey = nKey;
    CString strText;
    if (nKey >= 0 && g_pMainDlg && !g_pMainDlg->GetRemapText(nKey, strText)) strText = g_KeyLabelsColor[nKey];
    g_strKeyInfoText = strText;
    if (g_pMainDlg && g_pMainDlg->GetSafeHwnd()) g_pMainDlg->Invalidate(FALSE);
    Invalidate(FALSE);
  }
  if (!m_bTrackingMouse) {
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof tme;
    tme.dwFlags = TME_HOVER | TME_LEAVE;
    tme.hwndTrack = m_hWnd;
    tme.dwHoverTime = 1;
    m_bTrackingMouse = TrackMouseEvent(&tme) ? 1 : 0;
  }
}

void CFrontLed::OnLButtonUp(UINT, CPoint point) {
  if (m_bDragging) {
    m_ptDragEnd = point;
    m_bDragging = 0;
    Invalidate(FALSE);
  }
  if (m_bDragMoved) {
    m_bDragMoved = 0;
    return;
  }
  CRect rcClient;
  GetClientRect(&rcClient);
  if (!rcClient.PtInRect(point)) point = CPoint(0, 0);
  const int nKey = HitTestLedKey(point.x, point.y, nullptr);
  if (nKey < 0) return;
  const auto k = static_cast<unsigned int>(nKey);
  const auto it = std::find(g_vecSelectedKeys.begin(), g_vecSelectedKeys.end(), k);
  if (it != g_vecSelectedKeys.end()) {
    g_vecSelectedKeys.erase(it);
  } else {
    g_vecSelectedKeys.push_back(k);
  }
  Invalidate(FALSE);
}

void CFrontLed::OnMouseLeave() {
  m_bTrackingMouse = 0;
  Invalidate(FALSE);
}

void CFrontLed::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kPageTimer) KillTimer(nIDEvent);
  CDialogEx::OnTimer(nIDEvent);
}

void CFrontLed::OnRepaintCommand() { Invalidate(FALSE); }

void CFrontLed::OnToggleAllCommand() {
  m_bAllSelected = !m_bAllSelected;
  g_vecSelectedKeys.clear();
  if (m_bAllSelected) {
    for (const PictureKey& key : CurrentLayout().keys)
      if (key.nDeviceKey >= 0 && key.nDeviceKey < KEY_COLOR_COUNT) g_vecSelectedKeys.push_back(static_cast<unsigned int>(key.nDeviceKey));
  }
  Invalidate(FALSE);
}

BEGIN_MESSAGE_MAP(CFrontLed, CDialogEx)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_TIMER()
  ON_WM_MOUSELEAVE()
  ON_COMMAND(kRepaintCommand, &CFrontLed::OnRepaintCommand)
  ON_COMMAND(kHiddenButtonId, &CFrontLed::OnToggleAllCommand)
END_MESSAGE_MAP()
