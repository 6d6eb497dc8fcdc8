#include "macros/MacroDialogFrame.h"

#include <cstring>

#include "platform/mfc/AfxMsg.h"
#include "platform/win32/kernel/Clock.h"
#include "ui/CustomMessageBox.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/Texts.h"

namespace {

constexpr Gdiplus::ARGB kOpaqueBlack = 0xFF000000;
void (*g_pfnMessageSink)(UINT) = nullptr;

}  // namespace

void MakeSkinnedMacroDialog(CDialogEx& dlg, UINT nPng, Gdiplus::Bitmap*& pBackground) {
  dlg.ModifyStyle(WS_CAPTION, 0);
  dlg.ModifyStyleEx(0, WS_EX_LAYERED);
  dlg.SetLayeredWindowAttributes(RGB(0, 0, 0), 0, LWA_COLORKEY);
  if (!pBackground) pBackground = DecodePngResource(nPng);
  if (pBackground) {
    dlg.SetWindowPos(nullptr, 0, 0, static_cast<int>(pBackground->GetWidth()), static_cast<int>(pBackground->GetHeight()),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  dlg.CenterWindow();
}

void SetupMacroButton(CGdipButton& b, CFont& font, UINT nImage, UINT nAlt, const CString& strCaption) {
  b.m_nImageId = nImage;
  if (nAlt) {
    b.m_nAltImageId = nAlt;
    b.m_bHasAltImage = TRUE;
  }
  if (!strCaption.IsEmpty()) {
    b.m_strLabel = strCaption;
    if (font.m_hObject) font.GetLogFont(&b.m_lfLabel);
    b.m_nTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    b.m_crCaption = MACRO_DIALOG_CAPTION;
  }
  if (b.m_hWnd) b.Invalidate();
}

void StyleMacroEdit(CColorEdit& e, CFont& font) {
  if (!e.m_hWnd) return;
  e.SetFont(&font);
  e.m_crBackground = MACRO_DIALOG_EDIT_BACK;
  e.m_brBackground.DeleteObject();
  e.m_brBackground.CreateSolidBrush(MACRO_DIALOG_EDIT_BACK);
  e.m_crText = RGB(0xE4, 0xE4, 0xE4);
}

BOOL FilterMacroDialogKeys(MSG* pMsg) {
  if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN) return FALSE;
  switch (pMsg->wParam) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PAUSE:
    case VK_LWIN:
    case VK_RWIN:
      return TRUE;
    case VK_F4:
      return pMsg->message == WM_SYSKEYDOWN;  // Alt+F4
    default:
      return FALSE;
  }
}

void SetMacroDialogMessageSink(void (*pfnSink)(UINT)) { g_pfnMessageSink = pfnSink; }

void ShowMacroDialogMessage(UINT nTextId) {
  if (g_pfnMessageSink) {
    g_pfnMessageSink(nTextId);
    return;
  }
  if (CloseCustomMessageBox()) Sleep(1000);
  CCustomMessageBox box;
  box.m_nType = kMessageBoxOk;
  box.m_strMessage = LoadText(nTextId);
  box.DoModal();
}

MacroDialogPaint::MacroDialogPaint(CWnd& wnd, CDC& dc, Gdiplus::Bitmap* pBackground) : m_dc(dc) {
  wnd.GetClientRect(&m_rc);
  m_mem.CreateCompatibleDC(&dc);
  if (pBackground) {
    HBITMAP hBitmap = nullptr;
    pBackground->GetHBITMAP(Gdiplus::Color(kOpaqueBlack), &hBitmap);
    m_bitmap.Attach(hBitmap);
  } else {
    m_bitmap.CreateCompatibleBitmap(&dc, m_rc.Width(), m_rc.Height());
  }
  m_pOld = m_mem.SelectObject(&m_bitmap);
  if (!pBackground) m_mem.FillSolidRect(0, 0, m_rc.Width(), m_rc.Height(), MACRO_DIALOG_EDIT_BACK);
  m_mem.SetBkMode(TRANSPARENT);
}

MacroDialogPaint::~MacroDialogPaint() {
  m_dc.BitBlt(0, 0, m_rc.Width(), m_rc.Height(), &m_mem, 0, 0, SRCCOPY);
  m_mem.SelectObject(m_pOld);
}

void DrawMacroLabel(CDC& dc, const CString& strText, const CRect& rc, int nHeight, COLORREF cr, UINT nAlign) {
  if (strText.IsEmpty()) return;
  // The face may be wider than the one the places were made for: the text shrinks to its box.
  CFont font;
  CFont* pOld = nullptr;
  // A box tall enough for two lines takes a long text on two lines at its own size.
  if (rc.Height() >= 2 * (nHeight + nHeight / 3)) {
    const LOGFONTW lf = ProgramFont(nHeight);
    font.CreateFontIndirect(&lf);
    pOld = dc.SelectObject(&font);
    if (dc.GetTextExtent(strText).cx > rc.Width()) {
      CRect calc(rc.left, 0, rc.right, 0);
      dc.DrawText(strText, &calc, nAlign | DT_WORDBREAK | DT_CALCRECT);
      if (calc.Height() <= rc.Height() && calc.Width() <= rc.Width()) {
        const int top = rc.top + (rc.Height() - calc.Height()) / 2;
        CRect r(rc.left, top, rc.right, top + calc.Height());
        dc.SetTextColor(cr);
        dc.DrawText(strText, &r, nAlign | DT_WORDBREAK);
        dc.SelectObject(pOld);
        font.DeleteObject();
        return;
      }
    }
  }
  for (int h = nHeight;; --h) {
    const LOGFONTW lf = ProgramFont(h);
    font.DeleteObject();
    font.CreateFontIndirect(&lf);
    CFont* pPrev = dc.SelectObject(&font);
    if (!pOld) pOld = pPrev;
    if (h <= 10 || dc.GetTextExtent(strText).cx <= rc.Width()) break;
  }
  dc.SetTextColor(cr);
  CRect r = rc;
  dc.DrawText(strText, &r, nAlign | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(pOld);
  font.DeleteObject();
}

BEGIN_MESSAGE_MAP(CMacroDialog, CDialogEx)
  ON_WM_CTLCOLOR()
  ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CMacroDialog::CMacroDialog(UINT nIDTemplate, CWnd* pParent) : CDialogEx(nIDTemplate, pParent) {
  m_brush.CreateSolidBrush(RGB(0, 0, 0));
}

CMacroDialog::~CMacroDialog() {
  delete m_pBackground;
  m_brush.DeleteObject();
}

HBRUSH CMacroDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_DLG) return m_brush;
  return CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
}

LRESULT CMacroDialog::OnNcHitTest(CPoint point) {
  const LRESULT hit = CDialogEx::OnNcHitTest(point);
  return hit == HTCLIENT ? HTCAPTION : hit;
}
