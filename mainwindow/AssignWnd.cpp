#include "mainwindow/AssignWnd.h"

#include <algorithm>

#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/MainWindowGlobals.h"
#include "mainwindow/KeyboardSelect.h"
#include "mainwindow/PageTexts.h"
#include "keys/KeyLabels.h"
#include "device/KeyColorTransfer.h"
#include "platform/mfc/CWinApp.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/controls/CommonControls.h"
#include "platform/win32/user/Menus.h"
#include "platform/win32/user/WinUser.h"
#include "ui/CustomMessageBox.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/MemCDC.h"
#include "ui/MenuXP.h"
#include "ui/MenuXPText.h"
#include "ui/ProgramFont.h"
#include "ui/ProgramColours.h"
#include "ui/ShellKeys.h"
#include "ui/Texts.h"

KeyRect g_rcAssignWndRects[KEY_INDEX_COUNT];
CMenuXP* g_pKnobMenuBar = nullptr;
CMenuXP* g_pKnobMenu = nullptr;

namespace {

constexpr UINT kCommandRepaint = 1;
constexpr UINT kCommandAssignPage = 1004;  // the page button: resets the page and its selection
constexpr UINT kCommandKnobShow = 1143;
constexpr UINT kCommandKnobHide = 1144;
constexpr UINT kKnobMenuFirst = 32876;  // Volume .. Scroll: strings 335..339
constexpr UINT kKnobMenuLast = 32880;
constexpr DWORD kMessageBoxSettleMs = 1000;
constexpr char16_t kKnobText[] = u"Knob";
constexpr char16_t kMenuTitle[] = u"&FILE";

// The marks on the picture (ARGB).
constexpr Gdiplus::ARGB kFnFill = 0x6400FF00;
constexpr Gdiplus::ARGB kFnText = 0xFF535353;
constexpr Gdiplus::ARGB kHoverFill = 0x64FF0000;
constexpr Gdiplus::ARGB kClickFill = 0x6464FF69;
constexpr Gdiplus::ARGB kRemappedFill = 0x6400FFFF;
constexpr Gdiplus::ARGB kSelectedOutline = 0xFFFF0000;
constexpr Gdiplus::ARGB kDragFrame = 0xFF00FF00;
constexpr BYTE kKeyColorAlpha = 0x64;
constexpr Gdiplus::REAL kOutlineWidth = 3.0f;
constexpr Gdiplus::ARGB kOpaqueBlack = 0xFF000000;

Gdiplus::Rect ToRect(const KeyRect& rc) { return Gdiplus::Rect(rc.x, rc.y, rc.width, rc.height); }

void FillKey(Gdiplus::Graphics& g, int nKey, Gdiplus::ARGB argb) {
  if (nKey < 0 || nKey >= KEY_INDEX_COUNT || g_rcAssignWndRects[nKey].IsEmpty()) return;
  Gdiplus::SolidBrush brush{Gdiplus::Color(argb)};
  g.FillRectangle(&brush, ToRect(g_rcAssignWndRects[nKey]));
}

void OutlineKey(Gdiplus::Graphics& g, int nKey) {
  if (nKey < 0 || nKey >= KEY_INDEX_COUNT || g_rcAssignWndRects[nKey].IsEmpty()) return;
  Gdiplus::Pen pen(Gdiplus::Color(kSelectedOutline), kOutlineWidth);
  g.DrawRectangle(&pen, ToRect(g_rcAssignWndRects[nKey]));
}

void RepaintKeyboardSelect() {
  if (g_pKeyboardSelect && g_pKeyboardSelect->GetSafeHwnd()) g_pKeyboardSelect->Invalidate(FALSE);
}

}  // namespace

BEGIN_MESSAGE_MAP(CAssignWnd, CDialogEx)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONUP()
  ON_WM_MOUSELEAVE()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_COMMAND(kCommandRepaint, &CAssignWnd::OnRepaint)
  ON_COMMAND_RANGE(kKnobMenuFirst, kKnobMenuLast, &CAssignWnd::OnKnobMenuCommand)
END_MESSAGE_MAP()

CAssignWnd::CAssignWnd(CWnd* pParent) : CDialogEx(IDD, pParent) {}

CAssignWnd::~CAssignWnd() { FreePictures(); }

BOOL CAssignWnd::OnInitDialog() {
  CDialogEx::OnInitDialog();
  ModifyStyle(WS_CAPTION, 0);
  ModifyStyleEx(0, WS_EX_LAYERED);
  SetLayeredWindowAttributes(0, 255, LWA_ALPHA);
  SetLayout(0);
  INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  LoadImageMode1(0);
  LoadImageMode0(0);
  return TRUE;
}

BOOL CAssignWnd::PreTranslateMessage(MSG* pMsg) {
  switch (NeutralisePageKeys(pMsg)) {
    case PageKey::F1: return TRUE;  // swallowed, and never translated into a help request
    case PageKey::Alt:
      SetFocus();
      return TRUE;
    default: return CDialogEx::PreTranslateMessage(pMsg);
  }
}

// ---------------------------------------------------------------- picture and key rectangles

void CAssignWnd::SetLayout(int nCode) {
  m_nLayoutCode = nCode;
  std::fill(std::begin(g_rcAssignWndRects), std::end(g_rcAssignWndRects), KeyRect{});
  const KeyPictureLayout& layout = PagePictureLayout(nCode);
  for (const PictureKey& key : layout.keys)
    if (key.nDeviceKey >= 0 && key.nDeviceKey < KEY_INDEX_COUNT) g_rcAssignWndRects[key.nDeviceKey] = key.rc;
  // A hover or selection of a key the new picture does not show would mark nothing.
  if (m_nHoverKey >= 0 && g_rcAssignWndRects[m_nHoverKey].IsEmpty()) m_nHoverKey = -1;
  // The picture follows the code, whichever of the two calls comes first.
  if (m_nLoadedImageId != 0 && m_nLoadedImageId != layout.nImageId) {
    LoadImageMode1(0);
    LoadImageMode0(0);
  }
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void CAssignWnd::LoadPicture(Gdiplus::Bitmap*& pBitmap, HBITMAP& hBitmap, UINT& nLoadedId) {
  const UINT nImageId = PagePictureLayout(m_nLayoutCode).nImageId;
  // The same picture again changes nothing.
  if (pBitmap && nLoadedId == nImageId) {
    m_nLoadedImageId = nImageId;
    return;
  }
  if (hBitmap) DeleteObject(hBitmap);
  hBitmap = nullptr;
  delete pBitmap;
  pBitmap = DecodePngResource(nImageId);
  if (pBitmap) pBitmap->GetHBITMAP(Gdiplus::Color(kOpaqueBlack), &hBitmap);
  nLoadedId = pBitmap ? nImageId : 0;
  m_nLoadedImageId = nImageId;
}

void CAssignWnd::LoadImageMode1(int) { LoadPicture(m_pPictureMode1, m_hPictureMode1, m_nImageIdMode1); }

void CAssignWnd::LoadImageMode0(int) { LoadPicture(m_pPictureMode0, m_hPictureMode0, m_nImageIdMode0); }

void CAssignWnd::FreePictures() {
  for (HBITMAP* ph : {&m_hPictureMode1, &m_hPictureMode0}) {
    if (*ph) DeleteObject(*ph);
    *ph = nullptr;
  }
  delete m_pPictureMode1;
  m_pPictureMode1 = nullptr;
  delete m_pPictureMode0;
  m_pPictureMode0 = nullptr;
  m_nLoadedImageId = m_nImageIdMode1 = m_nImageIdMode0 = 0;
}

int CAssignWnd::HitTestKey(int x, int y, RECT* pOut) {
  KeyRect rc;
  const int nKey = HitTestDeviceKey(PagePictureLayout(m_nLayoutCode), x, y, &rc);
  if (nKey >= 0 && pOut) *pOut = RECT{rc.x, rc.y, rc.x + rc.width, rc.y + rc.height};
  return nKey;
}

CString CAssignWnd::KeyLegend(int nKey) const {
  const KeyPictureLayout& layout = PagePictureLayout(m_nLayoutCode);
  const int nSlot = DeviceKeyToSlot(layout, nKey);
  switch (layout.order) {
    case KeySlotOrder::Compact84: return g_KeyLabels84[nSlot];
    case KeySlotOrder::Compact86: return g_KeyLabels86[nSlot];
    default: return g_KeyLabelsFull[nSlot];
  }
}

int CAssignWnd::KeyAtClientPoint(CPoint point) {
  CRect rcClient;
  GetClientRect(&rcClient);
  if (!rcClient.PtInRect(point)) point = CPoint(0, 0);
  return HitTestKey(point.x, point.y, nullptr);
}

CMenuXP* CAssignWnd::BuildKnobMenu() {
  delete g_pKnobMenu;
  delete g_pKnobMenuBar;
  g_pKnobMenuBar = new CMenuXP;
  g_pKnobMenuBar->CreatePopupMenu();
  g_pKnobMenu = new CMenuXP;
  g_pKnobMenu->CreatePopupMenu();
  for (UINT nId = kKnobMenuFirst; nId <= kKnobMenuLast; ++nId) {
    auto* pItem = new CMenuXPText;
    pItem->m_nID = nId;
    pItem->m_strText = LoadText(IDS_KNOB_FIRST + (nId - kKnobMenuFirst));
    g_pKnobMenu->AppendItem(MF_STRING, pItem);
  }
  auto* pTitle = new CMenuXPText;
  pTitle->m_nID = 0;
  pTitle->m_strText = kMenuTitle;
  g_pKnobMenuBar->AppendItem(MF_POPUP, pTitle, g_pKnobMenu->GetSafeHmenu());
  return g_pKnobMenuBar;
}

// ---------------------------------------------------------------- messages out

void CAssignWnd::PostToParent(UINT nCommand) {
  if (CWnd* pParent = GetParent()) pParent->PostMessage(WM_COMMAND, nCommand, 0);
}

void CAssignWnd::PostToMainWindow(UINT nCommand) {
  if (g_pMainDlg && g_pMainDlg->GetSafeHwnd()) g_pMainDlg->PostMessage(WM_COMMAND, nCommand, 0);
}

void CAssignWnd::RepaintParent() {
  if (CWnd* pParent = GetParent()) pParent->Invalidate(FALSE);
}

void CAssignWnd::ShowFnRefusal() {
  if (CloseCustomMessageBox()) Sleep(kMessageBoxSettleMs);
  CCustomMessageBox box;
  box.m_nType = kMessageBoxOk;
  box.m_strMessage = LoadText(IDS_FN_LOCKED);
  box.DoModal();
}

// ---------------------------------------------------------------- mouse

void CAssignWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bTrackingMouse) {
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    m_bTrackingMouse = TrackMouseEvent(&tme) ? 1 : 0;
  }
  if (m_bDragging && m_nSelectMode == 1) {
    m_ptDragEnd = point;
    Invalidate(FALSE);
  }
  const int nKey = KeyAtClientPoint(point);
  if (nKey != m_nHoverKey) {
    m_nHoverKey = nKey;
    CString strText;
    if (nKey >= 0) {
      if (!(g_pMainDlg && g_pMainDlg->GetRemapText(nKey, strText)) || strText.IsEmpty()) strText = KeyLegend(nKey);
    }
    SetHoverKeyText(strText);
    Invalidate(FALSE);
  }
  CDialogEx::OnMouseMove(nFlags, point);
}

void CAssignWnd::OnMouseLeave() {
  m_bTrackingMouse = 0;
  m_nHoverKey = -1;
  SetHoverKeyText(CString());
  Invalidate(FALSE);
}

void CAssignWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  m_ptDragStart = point;
  m_ptDragEnd = point;
  m_bDragging = 1;
  m_nHoverKey = KeyAtClientPoint(point);
  Invalidate(FALSE);
  CDialogEx::OnLButtonDown(nFlags, point);
}

void CAssignWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  // 1. The release that closed the knob menu selects nothing.
  if (m_bClickSuppress) {
    m_bClickSuppress = 0;
    KillTimer(IDT_ASSIGN_CLICK_SUPPRESS);
    m_bDragging = 0;
    return;
  }
  // 2. Colour selection: toggle the key in the shared selection.
  if (m_nSelectMode == 1) {
    ToggleSelectedKey(point);
    return;
  }
  m_bDragging = 0;
  // 3. A release on no key (after a press on none) deselects.
  const int nKey = KeyAtClientPoint(point);
  if (m_nHoverKey < 0 || nKey < 0) {
    DeselectKey();
    return;
  }
  // 4. A key click starts a new combination.
  if (!g_vecSelectedKeys.empty()) {
    g_vecSelectedKeys.clear();
    RepaintKeyboardSelect();
  }
  // 5. FN keeps its function.
  if (nKey == KEY_INDEX_FN) {
    RefuseFnKey();
    return;
  }
  // 6. The knob: its own buttons; a second click deselects.
  if (nKey == KEY_INDEX_KNOB) {
    ClickKnob();
    return;
  }
  // 7. Any other key: a second click on the selected key deselects, another key is selected.
  if (m_nClickKey >= 0 && nKey == m_nClickKey) {
    DeselectKey();
    return;
  }
  m_nHoverKey = nKey;
  m_nClickKey = nKey;
  if (g_pMainDlg) g_pMainDlg->SelectKeyToAssign(nKey);
  SetKeyInfoText(KeyLegend(nKey));
  PostToMainWindow(kCommandKnobHide);
  RepaintParent();
  Invalidate(FALSE);
  CDialogEx::OnLButtonUp(nFlags, point);
}

void CAssignWnd::ToggleSelectedKey(CPoint point) {
  m_ptDragEnd = point;
  m_bDragging = 0;
  const int nKey = KeyAtClientPoint(point);
  if (nKey >= 0) {
    const auto it = std::find(g_vecSelectedKeys.begin(), g_vecSelectedKeys.end(), static_cast<unsigned>(nKey));
    if (it != g_vecSelectedKeys.end())
      g_vecSelectedKeys.erase(it);
    else
      g_vecSelectedKeys.push_back(static_cast<unsigned>(nKey));
  }
  Invalidate(FALSE);
}

void CAssignWnd::DeselectKey() {
  m_nHoverKey = -1;
  m_nClickKey = -1;
  SetKeyInfoText(CString());
  PostToParent(kCommandAssignPage);
  Invalidate(FALSE);
}

void CAssignWnd::RefuseFnKey() {
  ShowFnRefusal();
  m_nHoverKey = -1;
  m_nClickKey = -1;
  SetKeyInfoText(CString());
  SetHoverKeyText(CString());
  Invalidate(FALSE);
  RepaintParent();
}

void CAssignWnd::ClickKnob() {
  if (m_nClickKey == KEY_INDEX_KNOB) {
    m_nHoverKey = -1;
    m_nClickKey = -1;
    PostToParent(kCommandAssignPage);
    SetKeyInfoText(CString());
  } else {
    m_nClickKey = KEY_INDEX_KNOB;
    if (g_pMainDlg) g_pMainDlg->SelectKeyToAssign(KEY_INDEX_KNOB);
    PostToMainWindow(kCommandKnobShow);
    SetKeyInfoText(CString(kKnobText));
  }
  Invalidate(FALSE);
  RepaintParent();
}

void CAssignWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (m_nHoverKey >= 0) {
    m_nHoverKey = -1;
    m_nClickKey = -1;
    SetKeyInfoText(CString());
    Invalidate(FALSE);
  }
  PostToParent(kCommandAssignPage);
  CDialogEx::OnLButtonDblClk(nFlags, point);
}

void CAssignWnd::OnRButtonUp(UINT nFlags, CPoint point) {
  if (m_nSelectMode != 0 || m_nHoverKey < 0) return;
  const int nKey = KeyAtClientPoint(point);
  if (nKey == KEY_INDEX_FN) {
    ShowFnRefusal();
    return;
  }
  if (nKey == KEY_INDEX_KNOB) {
    const KeyRect& rc = g_rcAssignWndRects[KEY_INDEX_KNOB];
    POINT corner{rc.x + rc.width, rc.y};
    ClientToScreen(&corner);
    CMenuXP* pBar = BuildKnobMenu();
    if (CMenu* pPopup = pBar ? pBar->GetSubMenu(0) : nullptr) pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, corner.x, corner.y, this);
    delete g_pKnobMenu;
    g_pKnobMenu = nullptr;
    delete g_pKnobMenuBar;
    g_pKnobMenuBar = nullptr;
    // The left release that may close the menu must not select a key; the picture's own timer
    // lifts the guard when no such release comes.
    m_bClickSuppress = 1;
    SetTimer(IDT_ASSIGN_CLICK_SUPPRESS, ASSIGN_CLICK_SUPPRESS_MS);
    return;
  }
  // The picture marks the key the palette edits: selection and mark move together.
  m_nClickKey = nKey;
  if (g_pMainDlg) g_pMainDlg->SelectKeyToAssign(nKey);
  SetKeyInfoText(nKey >= 0 ? KeyLegend(nKey) : CString());
  Invalidate(FALSE);
  CDialogEx::OnRButtonUp(nFlags, point);
}

void CAssignWnd::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == IDT_ASSIGN_CLICK_SUPPRESS) {
    KillTimer(IDT_ASSIGN_CLICK_SUPPRESS);
    m_bClickSuppress = 0;
    return;
  }
  CDialogEx::OnTimer(nIDEvent);
}

void CAssignWnd::OnKnobMenuCommand(UINT nID) { PostToParent(nID); }

void CAssignWnd::OnRepaint() { Invalidate(FALSE); }

void CAssignWnd::OnDestroy() {
  KillTimer(IDT_ASSIGN_CLICK_SUPPRESS);
  CDialogEx::OnDestroy();
}

// ---------------------------------------------------------------- painting

void CAssignWnd::PaintKeys(Gdiplus::Graphics& g) {
  if (m_nSelectMode == 0) {
    if (m_nFnHighlight >= 0 && m_nFnHighlight < KEY_INDEX_COUNT && !g_rcAssignWndRects[m_nFnHighlight].IsEmpty()) {
      FillKey(g, m_nFnHighlight, kFnFill);
      const KeyRect& rc = g_rcAssignWndRects[m_nFnHighlight];
      Gdiplus::Font font(kProgramFontFace, 12.0f, Gdiplus::FontStyleBold, Gdiplus::UnitPoint);
      Gdiplus::SolidBrush text{Gdiplus::Color(kFnText)};
      Gdiplus::StringFormat format;
      format.SetAlignment(Gdiplus::StringAlignmentCenter);
      format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
      g.DrawString(u"FN", -1, &font,
                   Gdiplus::RectF(static_cast<Gdiplus::REAL>(rc.x), static_cast<Gdiplus::REAL>(rc.y),
                                  static_cast<Gdiplus::REAL>(rc.width), static_cast<Gdiplus::REAL>(rc.height)),
                   &format, &text);
    }
    FillKey(g, m_nHoverKey, kHoverFill);
    FillKey(g, m_nClickKey, kClickFill);
    for (int nKey : g_vecRemapKeyMarks) FillKey(g, nKey, kRemappedFill);
    return;
  }
  if (m_bDragging) {
    Gdiplus::Pen frame(Gdiplus::Color(kDragFrame), 1.0f);
    const int x = std::min(m_ptDragStart.x, m_ptDragEnd.x), y = std::min(m_ptDragStart.y, m_ptDragEnd.y);
    g.DrawRectangle(&frame, Gdiplus::Rect(x, y, std::abs(m_ptDragEnd.x - m_ptDragStart.x),
                                          std::abs(m_ptDragEnd.y - m_ptDragStart.y)));
  }
  for (int nKey = 0; nKey < KEY_INDEX_COUNT; ++nKey) {
    const COLORREF cr = g_clrKeyColors[nKey];
    FillKey(g, nKey, Gdiplus::Color::MakeARGB(kKeyColorAlpha, GetRValue(cr), GetGValue(cr), GetBValue(cr)));
  }
  for (unsigned nKey : g_vecSelectedKeys) OutlineKey(g, static_cast<int>(nKey));
  if (!m_bDragging) OutlineKey(g, m_nHoverKey);
}

void CAssignWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  CMemCDC mem(&dc, FALSE, rc);
  mem.FillSolidRect(&rc, kProgramBackground);
  Gdiplus::Graphics g(mem.m_hDC);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::Bitmap* pPicture = m_nSelectMode == 1 ? m_pPictureMode1 : m_pPictureMode0;
  if (pPicture) g.DrawImage(pPicture, 0, 0);
  PaintKeys(g);
}

BOOL CAssignWnd::OnEraseBkgnd(CDC* pDC) {
  if (!m_bBackgroundPainted) {
    m_bBackgroundPainted = TRUE;
    CRect rc;
    GetClientRect(&rc);
    CMemCDC mem(pDC, FALSE, rc);
    mem.FillSolidRect(&rc, kProgramBackground);
    if (m_pPictureMode0) {
      Gdiplus::Graphics g(mem.m_hDC);
      g.DrawImage(m_pPictureMode0, 0, 0);
    }
  }
  // The paint covers the whole client area.
  return TRUE;
}
