#include "ui/CustomMessageBox.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/mfc/CDataExchange.h"
#include "platform/win32/kernel/GlobalMemory.h"
#include "platform/win32/files/Resources.h"
#include "res/ResourceIds.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/ProgramFont.h"
#include "ui/ProgramColours.h"

CCustomMessageBox* g_pCustomMessageBox = nullptr;

namespace {

constexpr UINT kBackgroundPng = 340;  // 400 x 210
constexpr UINT kButtonPng = 529;      // 80 x 35
constexpr UINT kMessageEditId = 1001;
constexpr int kButtonW = 80;
constexpr int kButtonH = 35;
constexpr int kButtonTop = 150;
constexpr int kTextMargin = 15;
constexpr int kTextTop = 30;
constexpr int kTextBottom = 140;
// The box grows downwards, never past this, so that it stays on a 768-pixel screen.
constexpr int kMaxGrowth = 520;
// A grown box keeps this much room between its last line and the line above the buttons.
constexpr int kGrowthGap = 8;
// Rows of the background above this line stay at the top, rows below it at the bottom; the
// row itself is repeated where the box has grown.
constexpr int kStretchRow = 105;
// Lines break between words; a word wider than a line (a long path) breaks where it must, so
// every character shows. "&" is a character, not a mnemonic.
constexpr UINT kTextFormat = DT_CENTER | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;
constexpr COLORREF kEditBack = kProgramBackground;  // 0x1D191A as COLORREF
constexpr COLORREF kLabelText = RGB(0xE4, 0xE4, 0xE6);  // 0xE6E4E4
constexpr COLORREF kMessageText = RGB(0xFF, 0xFF, 0xFF);
constexpr Gdiplus::ARGB kOpaqueBlack = 0xFF000000;

// Every box alive, oldest first; the newest is the open one. Guarded by CustomMessageBoxLock().
std::vector<CCustomMessageBox*>& LiveBoxes() {
  static std::vector<CCustomMessageBox*> boxes;
  return boxes;
}

void Forget(CCustomMessageBox* box) {
  auto& boxes = LiveBoxes();
  boxes.erase(std::remove(boxes.begin(), boxes.end(), box), boxes.end());
  g_pCustomMessageBox = boxes.empty() ? nullptr : boxes.back();
}

LOGFONTW MessageFont() { return ProgramFont(24); }

// The height the text takes at the box's font when wrapped to this width.
int MessageTextHeight(const CString& text, int width) {
  if (text.IsEmpty()) return 0;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  const LOGFONTW lf = MessageFont();
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* oldFont = dc.SelectObject(&font);
  CRect rc(0, 0, width, 0);
  dc.DrawText(text, &rc, kTextFormat | DT_CALCRECT);
  dc.SelectObject(oldFont);
  return rc.Height();
}

}  // namespace

std::mutex& CustomMessageBoxLock() {
  static std::mutex lock;
  return lock;
}

BOOL CloseCustomMessageBox() {
  std::lock_guard<std::mutex> guard(CustomMessageBoxLock());
  CCustomMessageBox* box = g_pCustomMessageBox;
  if (!box || box->m_bReportsFailure) return FALSE;
  if (box->m_hWndOpen)
    ::PostMessageW(box->m_hWndOpen, WM_COMMAND, IDOK, 0);
  else
    box->m_bClosePending = true;
  return TRUE;
}

BOOL CloseCustomMessageBox(CCustomMessageBox* pBox) {
  std::lock_guard<std::mutex> guard(CustomMessageBoxLock());
  const auto& boxes = LiveBoxes();
  if (!pBox || std::find(boxes.begin(), boxes.end(), pBox) == boxes.end() || pBox->m_bReportsFailure) return FALSE;
  if (pBox->m_hWndOpen)
    ::PostMessageW(pBox->m_hWndOpen, WM_COMMAND, IDOK, 0);
  else
    pBox->m_bClosePending = true;
  return TRUE;
}

void CCustomMessageBox::MarkAsFailureReport() {
  std::lock_guard<std::mutex> guard(CustomMessageBoxLock());
  m_bReportsFailure = true;
}

BOOL CCustomMessageBox::ReportsFailure() const {
  std::lock_guard<std::mutex> guard(CustomMessageBoxLock());
  return m_bReportsFailure ? TRUE : FALSE;
}

BEGIN_MESSAGE_MAP(CCustomMessageBox, CDialogEx)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CCustomMessageBox::CCustomMessageBox(CWnd*) : CDialogEx(IDD_CUSTOM_MESSAGEBOX, nullptr) {
  m_brush.CreateSolidBrush(RGB(0, 0, 0));
  std::lock_guard<std::mutex> guard(CustomMessageBoxLock());
  LiveBoxes().push_back(this);
  g_pCustomMessageBox = this;
}

CCustomMessageBox::~CCustomMessageBox() {
  {
    // A box whose window never existed must not stay published.
    std::lock_guard<std::mutex> guard(CustomMessageBoxLock());
    Forget(this);
  }
  m_brush.DeleteObject();
  m_font.DeleteObject();
  delete m_pBackground;
  m_pBackground = nullptr;
}

void CCustomMessageBox::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, kMessageEditId, m_editMessage);
}

void CCustomMessageBox::LabelButton(CGdipButton& button, const CString& label) {
  button.m_strLabel = label;
  m_font.GetLogFont(&button.m_lfLabel);
  button.m_nTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  button.m_crCaption = kLabelText;
  button.Invalidate();
}

BOOL CCustomMessageBox::OnInitDialog() {
  // 1. Borderless, and every pure black pixel is a hole.
  CDialogEx::OnInitDialog();
  ModifyStyle(WS_CAPTION, 0);
  ModifyStyleEx(0, WS_EX_LAYERED);
  SetLayeredWindowAttributes(RGB(0, 0, 0), 0, LWA_COLORKEY);
  // 2.
  const int w = SizeToMessage();
  // 3.
  SetUpHiddenText();
  // 4.
  PlaceButtons(w);
  // 5. Both faces render over the box's painted background at their first paint.
  for (CGdipButton* b : {&m_btnOK, &m_btnCancel}) {
    b->m_nImageId = kButtonPng;
  }
  AcceptCloseRequests();
  return TRUE;
}

// The background decides the size; a text longer than the text area makes the box taller
// by what it needs (re-centred), so no line of it is cut. The box's width.
int CCustomMessageBox::SizeToMessage() {
  if (!m_pBackground) m_pBackground = DecodePngResource(kBackgroundPng);
  CRect client;
  GetClientRect(&client);
  int w = client.Width();
  if (m_pBackground) {
    w = static_cast<int>(m_pBackground->GetWidth());
    const int textHeight = MessageTextHeight(m_strMessage, w - 2 * kTextMargin);
    const int excess = textHeight - (kTextBottom - kTextTop);
    m_nGrowth = excess > 0 ? std::min(excess + kGrowthGap, kMaxGrowth) : 0;
    SetWindowPos(nullptr, 0, 0, w, static_cast<int>(m_pBackground->GetHeight()) + m_nGrowth,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_nGrowth > 0) CenterWindow();
  }
  return w;
}

// The hidden copy of the text.
void CCustomMessageBox::SetMessage(const CString& strMessage) {
  m_strMessage = strMessage;
  if (!GetSafeHwnd()) return;
  m_editMessage.SetWindowText(m_strMessage);
  Invalidate(FALSE);
}

void CCustomMessageBox::SetUpHiddenText() {
  const LOGFONTW lf = MessageFont();
  m_font.CreateFontIndirect(&lf);
  m_editMessage.SetFont(&m_font);
  m_editMessage.MoveWindow(30, 76, 340, 24);
  m_editMessage.m_crBackground = kEditBack;
  m_editMessage.m_brBackground.DeleteObject();
  m_editMessage.m_brBackground.CreateSolidBrush(kEditBack);
  m_editMessage.m_crText = kLabelText;
  m_editMessage.RedrawWindow();
  m_editMessage.SetWindowText(m_strMessage);
  m_editMessage.ShowWindow(SW_HIDE);
}

// The buttons by type, under the text (lower by the box's growth).
void CCustomMessageBox::PlaceButtons(int w) {
  const int buttonTop = kButtonTop + m_nGrowth;
  const int one = w / 2 - kButtonW / 2, left = w / 2 - 85, right = w / 2 + 5;
  switch (m_nType) {
    case kMessageBoxOk:
      LabelButton(m_btnOK, u"OK");
      m_btnOK.MoveWindow(one, buttonTop, kButtonW, kButtonH);
      m_btnOK.ShowWindow(SW_SHOW);
      m_btnCancel.MoveWindow(w / 2 + 42, buttonTop, kButtonW, kButtonH);
      m_btnCancel.ShowWindow(SW_HIDE);
      break;
    case kMessageBoxOkCancel:
    case kMessageBoxYesNo:
      if (m_nType == kMessageBoxYesNo) {
        LabelButton(m_btnOK, m_strYesLabel.IsEmpty() ? CString(u"Yes") : m_strYesLabel);
        LabelButton(m_btnCancel, m_strNoLabel.IsEmpty() ? CString(u"No") : m_strNoLabel);
      } else {
        LabelButton(m_btnOK, u"OK");
        LabelButton(m_btnCancel, u"Cancel");
      }
      m_btnOK.MoveWindow(left, buttonTop, kButtonW, kButtonH);
      m_btnCancel.MoveWindow(right, buttonTop, kButtonW, kButtonH);
      m_btnOK.ShowWindow(SW_SHOW);
      m_btnCancel.ShowWindow(SW_SHOW);
      break;
    case kMessageBoxWait:
      m_btnOK.ShowWindow(SW_HIDE);
      m_btnCancel.ShowWindow(SW_HIDE);
      break;
    default:
      break;
  }
}

// The window exists now: close requests reach it, and one that came early closes it.
void CCustomMessageBox::AcceptCloseRequests() {
  bool closeNow = false;
  {
    std::lock_guard<std::mutex> guard(CustomMessageBoxLock());
    m_hWndOpen = m_hWnd;
    closeNow = m_bClosePending;
    m_bClosePending = false;
  }
  if (closeNow) PostMessage(WM_COMMAND, IDOK, 0);
}

BOOL CCustomMessageBox::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The user's OK / Yes comes from the button (click or Enter) and names it; IDOK posted by
  // code names no control. Code may end a notice or a wait box, never answer a question, and
  // never take away a failure before the user has seen it.
  if (LOWORD(wParam) == IDOK && lParam == 0 && ReportsFailure()) return TRUE;
  if (LOWORD(wParam) == IDOK && lParam == 0 && (m_nType == kMessageBoxOkCancel || m_nType == kMessageBoxYesNo)) {
    m_bClosedByCode = TRUE;
    EndDialog(IDCANCEL);
    return TRUE;
  }
  return CDialogEx::OnCommand(wParam, lParam);
}

void CCustomMessageBox::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  DrawMessage(&dc, rc);
  m_bPainted = true;
}

void CCustomMessageBox::DrawMessage(CDC* pDC, CRect rc) {
  // 1. The background over opaque black, so its transparent parts become holes. In a grown
  //    box its top and bottom keep their places and its middle row fills the growth.
  CDC mem;
  mem.CreateCompatibleDC(pDC);
  CBitmap bitmap;
  int w = rc.Width();
  if (m_pBackground) {
    HBITMAP hBitmap = nullptr;
    m_pBackground->GetHBITMAP(Gdiplus::Color(kOpaqueBlack), &hBitmap);
    w = static_cast<int>(m_pBackground->GetWidth());
    const int h = static_cast<int>(m_pBackground->GetHeight());
    if (m_nGrowth == 0) {
      bitmap.Attach(hBitmap);
    } else {
      CBitmap picture;
      picture.Attach(hBitmap);
      CDC src;
      src.CreateCompatibleDC(pDC);
      CBitmap* oldSrc = src.SelectObject(&picture);
      bitmap.CreateCompatibleBitmap(pDC, w, h + m_nGrowth);
      CBitmap* oldDst = mem.SelectObject(&bitmap);
      mem.BitBlt(0, 0, w, kStretchRow, &src, 0, 0, SRCCOPY);
      mem.StretchBlt(0, kStretchRow, w, m_nGrowth, &src, 0, kStretchRow, w, 1, SRCCOPY);
      mem.BitBlt(0, kStretchRow + m_nGrowth, w, h - kStretchRow, &src, 0, kStretchRow, SRCCOPY);
      mem.SelectObject(oldDst);
      src.SelectObject(oldSrc);
    }
  } else {
    bitmap.CreateCompatibleBitmap(pDC, rc.Width(), rc.Height());
  }
  CBitmap* oldBitmap = mem.SelectObject(&bitmap);
  if (!m_pBackground) mem.FillSolidRect(0, 0, rc.Width(), rc.Height(), kEditBack);

  // 2-3. The text, word-wrapped and centred line by line in the text area.
  mem.SetBkMode(TRANSPARENT);
  const LOGFONTW lf = MessageFont();
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* oldFont = mem.SelectObject(&font);
  mem.SetTextColor(kMessageText);
  if (!m_strMessage.IsEmpty()) {
    CRect text(kTextMargin, kTextTop, w - kTextMargin, kTextBottom + m_nGrowth);
    const int saved = mem.SaveDC();
    mem.IntersectClipRect(&text);
    mem.DrawText(m_strMessage, &text, kTextFormat);
    mem.RestoreDC(saved);
  }

  // 4.
  pDC->BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
  mem.SelectObject(oldFont);
  mem.SelectObject(oldBitmap);
}

BOOL CCustomMessageBox::OnEraseBkgnd(CDC*) { return TRUE; }

HBRUSH CCustomMessageBox::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_STATIC) return m_brush;
  return CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CCustomMessageBox::OnDestroy() {
  CDialogEx::OnDestroy();
  std::lock_guard<std::mutex> guard(CustomMessageBoxLock());
  m_hWndOpen = nullptr;
  m_bClosePending = false;
  Forget(this);
}
