#include "platform/mfc/CMessageBoxDialog.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/mfc/CWinApp.h"
#include "platform/win32/controls/Controls.h"
#include "platform/internal/win32/user/WindowRecord.h"

namespace {

constexpr COLORREF kBackground = RGB(0x1D, 0x19, 0x1A);
constexpr COLORREF kText = RGB(0xE4, 0xE4, 0xE4);
constexpr COLORREF kButton = RGB(0x3A, 0x34, 0x36);
constexpr COLORREF kDefaultButton = RGB(0xC8, 0x5A, 0x14);
constexpr int kMargin = 20;
constexpr int kButtonW = 96;
constexpr int kButtonH = 32;
constexpr int kGap = 12;
const char16_t* const kButtonClass = u"TvMessageBoxButton";

std::mutex g_hookMutex;
tv::platform::MessageBoxHook g_hook;

struct ButtonSpec {
  UINT id;
  const char16_t* label;
};

std::vector<ButtonSpec> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, u"Abort"}, {IDRETRY, u"Retry"}, {IDIGNORE, u"Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, u"Yes"}, {IDNO, u"No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO: return {{IDYES, u"Yes"}, {IDNO, u"No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, u"Retry"}, {IDCANCEL, u"Cancel"}};
    default: return {{IDOK, u"OK"}};
  }
}

HFONT MessageFont(bool bold) {
  return CreateFontW(18, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                     u"Noto Sans");
}

void PaintButton(HWND hwnd) {
  const tv::win::PaintScope paint(hwnd);
  HDC dc = paint.dc();
  RECT rc = paint.Client();
  const bool isDefault = LOWORD(SendMessageW(GetParent(hwnd), DM_GETDEFID, 0, 0)) == GetDlgCtrlID(hwnd);
  HBRUSH face = CreateSolidBrush(isDefault ? kDefaultButton : kButton);
  HGDIOBJ oldBrush = SelectObject(dc, face);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  RoundRect(dc, rc.left, rc.top, rc.right + 1, rc.bottom + 1, 8, 8);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(face);
  HFONT font = MessageFont(true);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kText);
  WCHAR text[64];
  GetWindowTextW(hwnd, text, 64);
  DrawTextW(dc, text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

// A push button of the box: paints itself, clicks become WM_COMMAND to the box.
LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto r = tv::win::HandleControlPaint(message, [&] { PaintButton(hwnd); })) return *r;
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      return 0;
    case WM_LBUTTONUP: {
      RECT rc;
      GetClientRect(hwnd, &rc);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (PtInRect(&rc, p))
        SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
      return 0;
    }
    case WM_SETCURSOR:
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      return TRUE;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

void RegisterButtonClass() {
  WNDCLASSW wc{};
  if (GetClassInfoW(nullptr, kButtonClass, &wc)) return;
  wc.lpfnWndProc = ButtonProc;
  wc.hCursor = LoadCursorW(nullptr, IDC_HAND);
  wc.lpszClassName = kButtonClass;
  RegisterClassW(&wc);
}

}  // namespace

namespace tv::platform {
void SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard lock(g_hookMutex);
  g_hook = std::move(hook);
}
}  // namespace tv::platform

CMessageBoxDialog::CMessageBoxDialog(HWND owner, std::u16string text, std::u16string caption, UINT type)
    : m_owner(owner), m_text(std::move(text)), m_caption(std::move(caption)), m_type(type) {}

INT_PTR CMessageBoxDialog::DoModal() {
  RegisterButtonClass();
  // The text decides the size: word-wrapped at most 460 pixels wide.
  HDC measure = CreateCompatibleDC(nullptr);
  HFONT font = MessageFont(false);
  HGDIOBJ old = SelectObject(measure, font);
  RECT textRect{0, 0, 460, 0};
  DrawTextW(measure, m_text.c_str(), -1, &textRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(measure, old);
  DeleteObject(font);
  DeleteDC(measure);
  const auto buttons = ButtonsOf(m_type);
  const int buttonsW = static_cast<int>(buttons.size()) * (kButtonW + kGap) - kGap;
  const int width = std::max({300, static_cast<int>(textRect.right) + 2 * kMargin, buttonsW + 2 * kMargin});
  const int height = kMargin + std::max<int>(textRect.bottom, 20) + kMargin + kButtonH + kMargin;
  m_textRect = CRect(kMargin, kMargin, width - kMargin, kMargin + std::max<int>(textRect.bottom, 20));

  std::vector<tv::platform::DialogItem> items;
  int x = width - kMargin - buttonsW;
  for (const ButtonSpec& b : buttons) {
    items.push_back({kButtonClass, b.id, x, height - kMargin - kButtonH, kButtonW, kButtonH,
                     WS_VISIBLE | WS_TABSTOP, 0, b.label});
    x += kButtonW + kGap;
  }
  const tv::platform::DialogTemplate t{0, width, height, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, m_caption, items};
  m_pTemplate = &t;
  m_pParentWnd = m_owner ? CWnd::FromHandle(m_owner) : nullptr;
  INT_PTR result = CDialog::DoModal();
  m_pTemplate = nullptr;
  return result;
}

BOOL CMessageBoxDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  const auto buttons = ButtonsOf(m_type);
  size_t def = (m_type & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
  SetDefID(buttons[def].id);
  if (m_type & MB_TOPMOST) SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetFocus(::GetDlgItem(m_hWnd, static_cast<int>(buttons[def].id)));
  return FALSE;
}

BOOL CMessageBoxDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  for (const ButtonSpec& b : ButtonsOf(m_type)) {
    if (b.id == id && id != IDCANCEL) {
      EndDialog(static_cast<int>(id));
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CMessageBoxDialog::OnCancel() {
  for (const ButtonSpec& b : ButtonsOf(m_type)) {
    if (b.id == IDCANCEL) {
      EndDialog(IDCANCEL);
      return;
    }
  }
  if ((m_type & MB_TYPEMASK) == MB_OK) EndDialog(IDOK);  // Esc and close answer a lone OK
}

BOOL CMessageBoxDialog::OnEraseBkgnd(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(&rc, kBackground);
  CFont font;
  font.Attach(MessageFont(false));
  CFont* old = pDC->SelectObject(&font);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(kText);
  CRect tr = m_textRect;
  pDC->DrawText(m_text.c_str(), -1, &tr, DT_WORDBREAK | DT_NOPREFIX);
  pDC->SelectObject(old);
  return TRUE;
}

BEGIN_MESSAGE_MAP(CMessageBoxDialog, CDialog)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  std::u16string text = lpText ? lpText : u"";
  std::u16string caption = lpCaption ? lpCaption : u"Error";
  tv::platform::MessageBoxHook hook;
  {
    std::lock_guard lock(g_hookMutex);
    hook = g_hook;
  }
  if (hook) return hook(hWnd, text, caption, uType);
  return tv::win::OnUiThread([&]() -> int {
    CMessageBoxDialog box(hWnd, text, caption, uType);
    return static_cast<int>(box.DoModal());
  });
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
  CWinApp* app = AfxGetApp();
  LPCTSTR caption = app && app->m_pszAppName && *app->m_pszAppName ? app->m_pszAppName : u"Tandrel Vrel";
  HWND owner = AfxGetSafeOwner(nullptr);
  return MessageBoxW(owner, lpszText, caption, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  text.LoadString(nIDPrompt);
  return AfxMessageBox(static_cast<LPCTSTR>(text), nType, nIDHelp);
}
