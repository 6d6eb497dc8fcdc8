#include "ui/GdipButton.h"

#include <cstring>
#include <iterator>
#include <memory>

#include "platform/mfc/CToolTipCtrl.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/ProgramFont.h"

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kRepeatFirstDelay = 1000;
constexpr UINT kRepeatSlowPeriod = 100;
constexpr UINT kRepeatFastPeriod = 10;
constexpr UINT kRepeatSlowCount = 10;  // repeats at the slow period before the fast one
constexpr UINT kMouseFirst = 0x0200;
constexpr UINT kMouseLast = 0x020E;
constexpr DWORD kCheckBit = 0x2;  // BS_CHECKBOX and BS_AUTOCHECKBOX carry it
constexpr BYTE kTintAlpha = 50;
constexpr Gdiplus::ARGB kCheckFrame = 0xFFFF0000;

// The bitmap goes with its surface: both are released together.
void ReleaseSurface(CDC& dc, CBitmap& bitmap) {
  if (dc.m_hDC) dc.DeleteDC();
  bitmap.DeleteObject();
}

// Replaces the surface with a memory context compatible with pDC holding its own w x h bitmap.
void MakeSurface(CDC& dc, CBitmap& bitmap, CDC* pDC, int w, int h) {
  ReleaseSurface(dc, bitmap);
  dc.CreateCompatibleDC(pDC);
  bitmap.CreateCompatibleBitmap(pDC, w, h);
  dc.SelectObject(&bitmap);
}

// Draws a PNG resource at its natural size centred on (cx, cy), from the resource picture cache
// (drawn at every paint: decoded once).
void DrawCentred(Gdiplus::Graphics& g, UINT nId, int cx, int cy) {
  const std::unique_ptr<Gdiplus::Bitmap> image(DecodePngResource(nId));
  if (!image) return;
  const int w = static_cast<int>(image->GetWidth());
  const int h = static_cast<int>(image->GetHeight());
  g.DrawImage(image.get(), cx - w / 2, cy - h / 2, w, h);
}

void DrawTextInFont(CDC* pDC, const CString& text, const LOGFONTW& lf, COLORREF cr, CRect rc, UINT nFormat) {
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = pDC->SelectObject(&font);
  pDC->SetTextColor(cr);
  pDC->DrawText(text, &rc, nFormat);
  pDC->SelectObject(old);
}

}  // namespace

// The normal set, then the alternate set of a two-state button.
const CGdipButton::LookRecipe CGdipButton::kLooks[7] = {
    {&CGdipButton::m_dcNormal, &CGdipButton::m_bmNormal, false, Place::Scaled},
    {&CGdipButton::m_dcPressed, &CGdipButton::m_bmPressed, false, Place::Pressed},
    {&CGdipButton::m_dcHover, &CGdipButton::m_bmHover, false, Place::Hover},
    {&CGdipButton::m_dcDisabled, &CGdipButton::m_bmDisabled, false, Place::Disabled},
    {&CGdipButton::m_dcAltNormal, &CGdipButton::m_bmAltNormal, true, Place::Scaled},
    {&CGdipButton::m_dcAltPressed, &CGdipButton::m_bmAltPressed, true, Place::Pressed},
    {&CGdipButton::m_dcAltHover, &CGdipButton::m_bmAltHover, true, Place::Hover},
};

const Gdiplus::ColorMatrix CGdipButton::kHoverMatrix = {{
    {1.05f, 0, 0, 0, 0},
    {0, 1.05f, 0, 0, 0},
    {0, 0, 1.05f, 0, 0},
    {0, 0, 0, 1, 0},
    {0.05f, 0.05f, 0.05f, 0, 1},
}};

const Gdiplus::ColorMatrix CGdipButton::kDisabledMatrix = {{
    {0.3f, 0.3f, 0.3f, 0, 0},
    {0.59f, 0.59f, 0.59f, 0, 0},
    {0.11f, 0.11f, 0.11f, 0, 0},
    {0, 0, 0, 1, 0},
    {0, 0, 0, 0, 1},
}};

BEGIN_MESSAGE_MAP(CGdipButton, CButton)
  ON_WM_CTLCOLOR_REFLECT()
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &CGdipButton::OnClicked)
  ON_MESSAGE(BM_SETCHECK, &CGdipButton::OnSetCheck)
  ON_MESSAGE(BM_GETCHECK, &CGdipButton::OnGetCheck)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSEHOVER()
  ON_WM_MOUSELEAVE()
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CGdipButton::CGdipButton() = default;

CGdipButton::~CGdipButton() {
  DeleteToolTip();
  ReleaseSurface(m_dcBackground, m_bmBackground);
  ReleaseSurface(m_dcNormal, m_bmNormal);
  ReleaseSurface(m_dcPressed, m_bmPressed);
  ReleaseSurface(m_dcHover, m_bmHover);
  ReleaseSurface(m_dcAltNormal, m_bmAltNormal);
  ReleaseSurface(m_dcAltPressed, m_bmAltPressed);
  ReleaseSurface(m_dcAltHover, m_bmAltHover);
  ReleaseSurface(m_dcDisabled, m_bmDisabled);
}

void CGdipButton::PreSubclassWindow() {
  if (GetStyle() & kCheckBit) m_bCheckBox = TRUE;
  ModifyStyle(0, BS_OWNERDRAW, SWP_FRAMECHANGED);
  CButton::PreSubclassWindow();
}

BOOL CGdipButton::PreTranslateMessage(MSG* pMsg) {
  // A fast second click is a second press: two clicks, never a double click.
  if (pMsg->hwnd == m_hWnd && pMsg->message == WM_LBUTTONDBLCLK) pMsg->message = WM_LBUTTONDOWN;
  if (m_pToolTip && pMsg->message >= kMouseFirst && pMsg->message <= kMouseLast) RelayToToolTip(pMsg);
  return CButton::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------- rendering

HBRUSH CGdipButton::CtlColor(CDC* pDC, UINT) {
  BeginLooks(pDC);
  return nullptr;
}

// The first paint fixes the background (the parent's pixels when no owner handed one over), the
// images and the size every look is drawn from; the looks themselves wait until they are shown.
void CGdipButton::BeginLooks(CDC* pDC) {
  if (m_bRendered || m_nImageId == 0 || !pDC) return;
  CRect rc;
  GetClientRect(&rc);
  if (rc.Width() <= 0 || rc.Height() <= 0) return;
  if (!m_dcBackground.m_hDC) {
    if (CWnd* parent = GetParent()) {
      CClientDC parentDC(parent);
      CopyParentBackground(&parentDC);
    }
  }
  m_szLooks = CSize(rc.Width(), rc.Height());
  m_nLooksImageId = m_nImageId;
  m_nLooksAltImageId = m_nAltImageId;
  m_bLooksAlt = m_bHasAltImage;
  if (!m_pCurrentDC) m_pCurrentDC = &m_dcNormal;
  m_bRendered = TRUE;
}

// Draws the look about to be shown unless it is made already (or the button has no such look).
// The background goes once nothing needs it any more.
void CGdipButton::MakeLook(CDC* look, CDC* pDC) {
  if (!m_bRendered || !look || look->m_hDC || !pDC) return;
  for (int i = 0; i < static_cast<int>(std::size(kLooks)); ++i) {
    if (&(this->*kLooks[i].dc) != look) continue;
    if (kLooks[i].alt && !m_bLooksAlt) return;
    ComposeLook(i, pDC);
    break;
  }
  if (m_dcBackground.m_hDC && EveryLookMade()) ReleaseSurface(m_dcBackground, m_bmBackground);
}

bool CGdipButton::EveryLookMade() const {
  for (const LookRecipe& recipe : kLooks)
    if ((!recipe.alt || m_bLooksAlt) && !(this->*recipe.dc).m_hDC) return false;
  return true;
}

// Black, the background over it, then the image placed as the look wants it.
void CGdipButton::ComposeLook(int index, CDC* pDC) {
  const LookRecipe& recipe = kLooks[index];
  const int w = m_szLooks.cx, h = m_szLooks.cy;
  CDC& look = this->*recipe.dc;
  MakeSurface(look, this->*recipe.bitmap, pDC, w, h);
  look.FillSolidRect(0, 0, w, h, RGB(0, 0, 0));
  PaintBackground(&look);
  const UINT id = recipe.alt ? m_nLooksAltImageId : m_nLooksImageId;
  const std::unique_ptr<Gdiplus::Bitmap> source(id != 0 ? DecodePngResource(id) : nullptr);
  if (!source) return;
  Gdiplus::Graphics g(look.m_hDC);
  const int iw = static_cast<int>(source->GetWidth()), ih = static_cast<int>(source->GetHeight());
  Gdiplus::ImageAttributes attributes;
  switch (recipe.place) {
    case Place::Scaled: g.DrawImage(source.get(), 0, 0, w, h); break;
    case Place::Pressed: g.DrawImage(source.get(), 1, 1, w, h); break;
    case Place::Hover:
    case Place::Disabled:
      attributes.SetColorMatrix(recipe.place == Place::Hover ? &kHoverMatrix : &kDisabledMatrix);
      g.DrawImage(source.get(), Gdiplus::Rect(0, 0, iw, ih), 0, 0, iw, ih, Gdiplus::UnitPixel, &attributes);
      break;
  }
}

void CGdipButton::PaintBackground(CDC* pDC) {
  if (!m_dcBackground.m_hDC || !pDC) return;
  CRect rc;
  GetClientRect(&rc);
  pDC->BitBlt(0, 0, rc.Width(), rc.Height(), &m_dcBackground, 0, 0, SRCCOPY);
}

void CGdipButton::CopyParentBackground(CDC* pParentDC) {
  // Once the first paint has fixed the background, a later one is never taken: every look shows
  // the pixels of that paint.
  if (!pParentDC || !m_hWnd || m_bRendered) return;
  CRect rc;
  GetClientRect(&rc);
  CRect place;
  GetWindowRect(&place);
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&place);
  MakeSurface(m_dcBackground, m_bmBackground, pParentDC, rc.Width(), rc.Height());
  m_dcBackground.BitBlt(0, 0, rc.Width(), rc.Height(), pParentDC, place.left, place.top, SRCCOPY);
}

void CGdipButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  const UINT state = lpDrawItemStruct->itemState;
  CDC* look = nullptr;
  if (!m_bToggled) {
    if (state & ODS_DISABLED) look = &m_dcDisabled;
    else if (state & ODS_SELECTED) look = &m_dcPressed;
    else if (m_bHover) look = &m_dcHover;
    else look = &m_dcNormal;
  } else {
    if (state & ODS_SELECTED) look = &m_dcAltPressed;
    else if (m_bHover) look = &m_dcAltHover;
    else look = &m_dcAltNormal;
  }
  m_pCurrentDC = look;
  CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
  DrawButton(pDC);
  if ((state & ODS_DISABLED) && !m_bToggled) FadeDisabled(pDC);
}

void CGdipButton::FadeDisabled(CDC* pDC) {
  if (!m_bFadeWhenDisabled || !pDC) return;
  CRect client;
  GetClientRect(&client);
  Gdiplus::Graphics g(pDC->m_hDC);
  const COLORREF cr = m_crDisabledFade;
  Gdiplus::SolidBrush veil(Gdiplus::Color(kDisabledFadeAlpha, GetRValue(cr), GetGValue(cr), GetBValue(cr)));
  g.FillRectangle(&veil, 0, 0, client.Width(), client.Height());
}

void CGdipButton::DrawButton(CDC* pDC) {
  if (!pDC) return;
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height();

  // 1. The look, drawn now if it is shown for the first time.
  MakeLook(m_pCurrentDC, pDC);
  if (m_pCurrentDC && m_pCurrentDC->m_hDC) pDC->BitBlt(0, 0, w, h, m_pCurrentDC, 0, 0, SRCCOPY);

  // 2. The default font and a GDI+ surface.
  const LOGFONTW lf = ProgramFont(12);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* oldFont = pDC->SelectObject(&font);
  pDC->SetTextColor(RGB(0xFF, 0xFF, 0xFF));
  pDC->SetBkMode(TRANSPARENT);
  Gdiplus::Graphics g(pDC->m_hDC);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);

  // 3. Icons.
  if (m_nIconId) DrawCentred(g, m_nIconId, w * 3 / 4, h / 4);
  if (m_nIcon2Id) DrawCentred(g, m_nIcon2Id, w / 2, h * 2 / 3);

  // 4. Picture, or caption and label.
  if (m_nPictureId) {
    if (m_nPictureCx == 0) m_nPictureCx = w;
    if (m_nPictureCy == 0) m_nPictureCy = h;
    DrawPngResourceScaled(g, m_nPictureX, m_nPictureY, m_nPictureCx, m_nPictureCy, m_nPictureId);
  } else {
    if (!m_strCaption.IsEmpty()) {
      pDC->SetTextColor(m_crCaption);
      CRect rc = client;
      pDC->DrawText(m_strCaption, &rc, m_nTextFormat);
    }
    if (!m_strLabel.IsEmpty()) {
      const CRect rc = (m_rcLabel.Width() > 0 && m_rcLabel.Height() > 0) ? m_rcLabel : client;
      DrawTextInFont(pDC, m_strLabel, m_lfLabel, m_crCaption, rc, m_nTextFormat);
    }
  }

  // 5. Overlay, tint and corner labels.
  if (m_nOverlayId) DrawPngResource(g, m_nOverlayX, m_nOverlayY, m_nOverlayId);
  if (m_crTint != 0) {
    Gdiplus::SolidBrush tint(Gdiplus::Color(kTintAlpha, GetRValue(m_crTint), GetGValue(m_crTint), GetBValue(m_crTint)));
    g.FillRectangle(&tint, 0, 0, w, h);
  }
  if (!m_strTopLeftLabel.IsEmpty())
    DrawTextInFont(pDC, m_strTopLeftLabel, m_lfTopLeftLabel, m_crTopLeftLabel, CRect(0, 0, w / 3, h / 3),
                   m_nTextFormat);
  if (!m_strTopRightLabel.IsEmpty())
    DrawTextInFont(pDC, m_strTopRightLabel, m_lfTopRightLabel, m_crTopRightLabel, CRect(w / 3, 0, w, h / 3),
                   m_nTextFormat);

  // 6. Bottom label.
  if (!m_strBottomLabel.IsEmpty())
    DrawTextInFont(pDC, m_strBottomLabel, m_lfBottomLabel, m_crBottomLabel, CRect(0, h / 3, w, h), m_nTextFormat);

  // 7. The check frame.
  if (m_bChecked && !m_bToggled) {
    Gdiplus::Pen pen(Gdiplus::Color(kCheckFrame), 3.0f);
    g.DrawRectangle(&pen, 0, 0, w, h);
  }

  // 8.
  pDC->SelectObject(oldFont);
}

// ---------------------------------------------------------------- setters

void CGdipButton::SetToggle(BOOL bOn, COLORREF crCaption) {
  m_crCaption = crCaption;
  if (!m_bHasAltImage) return;
  m_bToggled = bOn;
  if (!bOn) m_bChecked = FALSE;
  m_pCurrentDC = bOn ? &m_dcAltNormal : &m_dcNormal;
  if (m_hWnd) Invalidate(FALSE);
}

void CGdipButton::SetCaption(const CString& strCaption) {
  m_strCaption = strCaption;
  m_nTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  m_crCaption = RGB(0xFF, 0xFF, 0xFF);
  if (m_hWnd) Invalidate(FALSE);
}

void CGdipButton::SetCaptionFormat(const CString& strCaption, UINT nFormat, COLORREF cr) {
  m_strCaption = strCaption;
  m_nTextFormat = nFormat;
  m_crCaption = cr;
  if (m_hWnd) Invalidate();
}

void CGdipButton::SetLabel(const CString& strLabel, CRect rc, const LOGFONTW& lf, UINT nFormat, COLORREF cr) {
  m_strLabel = strLabel;
  m_rcLabel = rc;
  m_lfLabel = lf;
  m_nTextFormat = nFormat;
  m_crCaption = cr;
  if (m_hWnd) Invalidate();
}

void CGdipButton::SetBottomLabel(const CString& strLabel, const LOGFONTW& lf, UINT nFormat, COLORREF cr) {
  m_strBottomLabel = strLabel;
  m_lfBottomLabel = lf;
  m_nTextFormat = nFormat;
  m_crBottomLabel = cr;
  m_nIcon2Id = 0;
  if (m_hWnd) Invalidate();
}

// ---------------------------------------------------------------- messages

LRESULT CGdipButton::OnSetCheck(WPARAM wParam, LPARAM) {
  if (!m_bCheckBox) return 0;
  m_bChecked = (wParam == BST_CHECKED || wParam == BST_INDETERMINATE);
  Invalidate();
  return 0;
}

LRESULT CGdipButton::OnGetCheck(WPARAM, LPARAM) { return m_bChecked; }

// The parent still receives the click.
BOOL CGdipButton::OnClicked() {
  SetFocus();
  if (m_bCheckBox) {
    m_bChecked = !m_bChecked;
    Invalidate();
  }
  return FALSE;
}

void CGdipButton::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bTracking) {
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, 1};
    m_bTracking = ::TrackMouseEvent(&tme);
  }
  CButton::OnMouseMove(nFlags, point);
}

void CGdipButton::OnMouseHover(UINT, CPoint) {
  m_bHover = TRUE;
  Invalidate(FALSE);
  ShowToolTip();
}

void CGdipButton::OnMouseLeave() {
  m_bTracking = FALSE;
  m_bHover = FALSE;
  Default();  // the control keeps its own hot state
  Invalidate();
}

BOOL CGdipButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_bNoHandCursor) return CButton::OnSetCursor(pWnd, nHitTest, message);
  ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
  return TRUE;
}

void CGdipButton::OnLButtonDown(UINT nFlags, CPoint point) {
  m_bLButtonDown = TRUE;
  if (m_bAutoRepeat) {
    m_nRepeatCount = 0;
    SetTimer(kRepeatTimer, kRepeatFirstDelay);
  }
  CButton::OnLButtonDown(nFlags, point);
}

void CGdipButton::OnLButtonUp(UINT nFlags, CPoint point) {
  m_bLButtonDown = FALSE;
  m_nRepeatCount = 0;
  if (m_bAutoRepeat) KillTimer(kRepeatTimer);
  CButton::OnLButtonUp(nFlags, point);
}

void CGdipButton::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kRepeatTimer && m_bAutoRepeat) {
    if (!m_bLButtonDown) {
      KillTimer(kRepeatTimer);
    } else {
      ++m_nRepeatCount;
      if (m_nRepeatCount == 1) SetTimer(kRepeatTimer, kRepeatSlowPeriod);
      else if (m_nRepeatCount == 1 + kRepeatSlowCount) SetTimer(kRepeatTimer, kRepeatFastPeriod);
      if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), 0);
    }
  }
  CButton::OnTimer(nIDEvent);
}

void CGdipButton::OnDestroy() {
  CButton::OnDestroy();
  DeleteToolTip();
}

BOOL CGdipButton::OnEraseBkgnd(CDC*) { return TRUE; }

// ---------------------------------------------------------------- tooltip

// A fresh tip for every hover, shown at once: white on black.
void CGdipButton::ShowToolTip() {
  if (m_strToolTip.IsEmpty()) return;
  DeleteToolTip();
  m_pToolTip = new CToolTipCtrl;
  if (!m_pToolTip->Create(this)) {
    DeleteToolTip();
    return;
  }
  m_pToolTip->AddTool(this, m_strToolTip);
  m_pToolTip->SetTipBkColor(RGB(0, 0, 0));
  m_pToolTip->SetTipTextColor(RGB(0xFF, 0xFF, 0xFF));
  m_pToolTip->Activate(TRUE);
  m_pToolTip->Popup();
}

void CGdipButton::RelayToToolTip(MSG* pMsg) {
  if (m_pToolTip && m_pToolTip->m_hWnd) m_pToolTip->RelayEvent(pMsg);
}

void CGdipButton::DeleteToolTip() {
  if (!m_pToolTip) return;
  if (m_pToolTip->m_hWnd && ::IsWindow(m_pToolTip->m_hWnd)) m_pToolTip->DestroyWindow();
  delete m_pToolTip;
  m_pToolTip = nullptr;
}
