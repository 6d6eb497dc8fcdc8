#include "platform/mfc/CDialog.h"

#include "platform/mfc/CWinApp.h"
#include "platform/internal/win32/user/WindowRecord.h"

using tv::platform::DialogItem;
using tv::platform::DialogTemplate;
using tv::win::FindWindowRecord;
using tv::win::WindowRecord;

// The resource lookups may be missing from a build without resources (the resource layer's
// own tests link the platform without them); a missing lookup finds nothing.
namespace tv::platform {
const DialogTemplate* FindDialogTemplate(UINT id) __attribute__((weak));
}

namespace {

const char16_t* const kDialogClass = u"#32770";

void RegisterDialogClass() {
  WNDCLASSW existing{};
  if (GetClassInfoW(nullptr, kDialogClass, &existing)) return;
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpfnWndProc = DefDlgProcW;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kDialogClass;
  RegisterClassW(&wc);
}

std::u16string Terminated(std::u16string_view s) { return std::u16string(s); }

}  // namespace

HWND AfxGetSafeOwner(CWnd* pParent) {
  if (pParent && pParent->m_hWnd) return ::GetAncestor(pParent->m_hWnd, GA_ROOT);
  CWnd* main = AfxGetMainWnd();
  HWND top = main && ::IsWindow(main->m_hWnd) ? main->m_hWnd : nullptr;
  if (!top) return nullptr;
  // Its last active pop-up: the visible, enabled window it owns that is highest on screen.
  auto list = tv::win::TopLevelWindows();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    WindowRecord* r = *it;
    if (!r->Visible() || (r->style & WS_DISABLED)) continue;
    for (WindowRecord* o = r; o; o = o->owner)
      if (o->handle == top) return r->handle;
  }
  return top;
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(const DialogTemplate* pTemplate, CWnd* pParentWnd) : m_pTemplate(pTemplate), m_pParentWnd(pParentWnd) {}

const DialogTemplate* CDialog::ResolveTemplate() const {
  if (m_pTemplate) return m_pTemplate;
  if (!tv::platform::FindDialogTemplate) return nullptr;
  return tv::platform::FindDialogTemplate(m_nIDTemplate);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDTemplate = nIDTemplate;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  const DialogTemplate* t = ResolveTemplate();
  if (!t) return FALSE;
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : (AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
  if (owner == m_hWnd) owner = nullptr;
  return CreateFromTemplate(t, owner);
}

BOOL CDialog::Create(const DialogTemplate* pTemplate, CWnd* pParentWnd) {
  m_pTemplate = pTemplate;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  if (!pTemplate) return FALSE;
  return CreateFromTemplate(pTemplate, m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr);
}

BOOL CDialog::CreateFromTemplate(const DialogTemplate* t, HWND hWndOwner) {
  return tv::win::OnUiThread([&]() -> BOOL {
    RegisterDialogClass();
    DWORD style = t->style;
    const bool visible = (style & WS_VISIBLE) != 0;
    style &= ~WS_VISIBLE;
    if (!(style & WS_CHILD)) style |= WS_POPUP;
    if ((style & WS_CHILD) && !hWndOwner) return FALSE;
    const std::u16string caption = Terminated(t->caption);
    if (!CreateEx(t->exStyle, kDialogClass, caption.c_str(), style, 0, 0, t->cx, t->cy, hWndOwner, nullptr))
      return FALSE;
    HWND dlg = m_hWnd;
    if (WindowRecord* rec = FindWindowRecord(dlg)) rec->isDialog = true;
    for (const DialogItem& item : t->items) {
      const std::u16string cls = Terminated(item.className);
      const std::u16string text = Terminated(item.text);
      HWND ctl = ::CreateWindowExW(item.exStyle, cls.c_str(), text.c_str(), item.style | WS_CHILD, item.x, item.y,
                                   item.cx, item.cy, dlg, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)),
                                   nullptr, nullptr);
      if (!::IsWindow(dlg)) return FALSE;
      const std::u16string lower = [&] {
        std::u16string s = cls;
        for (auto& c : s)
          if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        return s;
      }();
      if (ctl && lower == u"button" && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        ::SendMessageW(dlg, DM_SETDEFID, item.id, 0);
    }
    if (!(style & WS_CHILD)) CenterWindow();
    HWND first = ::GetNextDlgTabItem(dlg, nullptr, FALSE);
    const LRESULT focusDefault = ::SendMessageW(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0);
    if (!::IsWindow(dlg)) return FALSE;
    if (focusDefault) {
      HWND f = ::GetNextDlgTabItem(dlg, nullptr, FALSE);
      if (f) ::SetFocus(f);
    }
    WindowRecord* rec = FindWindowRecord(dlg);
    if (visible && rec && !rec->dialogEnded) ::ShowWindow(dlg, SW_SHOW);
    return TRUE;
  });
}

INT_PTR CDialog::DoModal() {
  return tv::win::OnUiThread([&]() -> INT_PTR {
    const DialogTemplate* t = ResolveTemplate();
    if (!t) return -1;
    HWND owner = AfxGetSafeOwner(m_pParentWnd);
    DialogTemplate modal = *t;
    modal.style &= ~(WS_VISIBLE | WS_CHILD);
    m_nModalResult = -1;
    if (!CreateFromTemplate(&modal, owner)) {
      if (m_hWnd) DestroyWindow();
      return -1;
    }
    HWND dlg = m_hWnd;
    INT_PTR result = tv::win::RunModalLoop(dlg);
    m_nModalResult = result;
    if (::IsWindow(dlg)) ::DestroyWindow(dlg);
    return result;
  });
}

void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) return ::IsDialogMessageW(m_hWnd, pMsg);
  return FALSE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

void CDialog::NextDlgCtrl() const {
  if (HWND next = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), FALSE)) ::SetFocus(next);
}

void CDialog::PrevDlgCtrl() const {
  if (HWND prev = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), TRUE)) ::SetFocus(prev);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl && pWndCtrl->m_hWnd) ::SetFocus(pWndCtrl->m_hWnd);
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()
