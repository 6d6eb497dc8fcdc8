#include "platform/mfc/CWnd.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/win32/user/DisplayMonitors.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CScrollBar.h"
#include "platform/mfc/CWinApp.h"
#include "platform/internal/win32/user/MessageQueue.h"
#include "platform/internal/win32/user/WindowRecord.h"

using tv::win::FindWindowRecord;
using tv::win::WindowRecord;

namespace {

thread_local MSG g_lastSent{};

std::unordered_map<HWND, std::unique_ptr<CWnd>>& TempMap() {
  thread_local std::unordered_map<HWND, std::unique_ptr<CWnd>> map;
  return map;
}

// Queued and input messages pass the PreTranslateMessage chain first.
bool AfxPreTranslate(MSG* msg) {
  if (CWinApp* app = AfxGetApp()) return app->PreTranslateMessage(msg) != FALSE;
  return CWnd::WalkPreTranslateTree(nullptr, msg) != FALSE;
}

[[maybe_unused]] const bool g_hookInstalled =
    (tv::win::MessageQueue::SetPreTranslateHook(&AfxPreTranslate), true);

BOOL ReflectTo(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  CWnd* wnd = CWnd::FromHandlePermanent(child);
  if (!wnd) return FALSE;
  LRESULT dummy = 0;
  return wnd->OnChildNotify(message, wParam, lParam, pResult ? pResult : &dummy);
}

}  // namespace

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);
BOOL (*CWnd::s_pfnMenuDrawItem)(LPDRAWITEMSTRUCT) = nullptr;
BOOL (*CWnd::s_pfnMenuMeasureItem)(LPMEASUREITEMSTRUCT) = nullptr;

CWnd::CWnd() = default;

CWnd::CWnd(HWND special) : m_hWnd(special), m_temporary(true) {}

CWnd::~CWnd() {
  if (m_temporary || !m_hWnd) return;
  HWND h = m_hWnd;
  if (WindowRecord* rec = FindWindowRecord(h)) {
    if (rec->cwnd == this) {
      rec->cwnd = nullptr;
      if (m_pfnSuper && rec->proc == AfxWndProc) rec->proc = m_pfnSuper;
    }
    m_hWnd = nullptr;
    ::DestroyWindow(h);
  }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  WindowRecord* rec = FindWindowRecord(hwnd);
  return rec ? rec->cwnd : nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* permanent = FromHandlePermanent(hwnd)) return permanent;
  auto& map = TempMap();
  auto it = map.find(hwnd);
  if (it != map.end()) return it->second.get();
  if (map.size() >= 256) {
    for (auto i = map.begin(); i != map.end();) i = ::IsWindow(i->first) ? std::next(i) : map.erase(i);
  }
  auto wnd = std::make_unique<CWnd>();
  wnd->m_hWnd = hwnd;
  wnd->m_temporary = true;
  CWnd* result = wnd.get();
  map.emplace(hwnd, std::move(wnd));
  return result;
}

void CWnd::DeleteTempMap() { TempMap().clear(); }

BOOL CWnd::Attach(HWND hwnd) {
  WindowRecord* rec = FindWindowRecord(hwnd);
  if (!rec || rec->cwnd) return FALSE;
  TempMap().erase(hwnd);
  m_hWnd = hwnd;
  rec->cwnd = this;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (WindowRecord* rec = FindWindowRecord(h))
    if (rec->cwnd == this) rec->cwnd = nullptr;
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  return tv::win::OnUiThread([&]() -> BOOL {
    if (!Attach(hwnd)) return FALSE;
    PreSubclassWindow();
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return FALSE;
    if (rec->proc != AfxWndProc) {
      m_pfnSuper = rec->proc;
      rec->proc = AfxWndProc;
    }
    return TRUE;
  });
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (!pParent) return FALSE;
  HWND h = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
  return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  WindowRecord* rec = FindWindowRecord(m_hWnd);
  if (rec && m_pfnSuper) rec->proc = m_pfnSuper;
  m_pfnSuper = nullptr;
  return Detach();
}

// ---------------------------------------------------------------- creation

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  static const char16_t* const kName = u"AfxWnd";
  WNDCLASSW existing{};
  if (!GetClassInfoW(nullptr, kName, &existing)) {
    WNDCLASSW wc{};
    wc.style = nClassStyle | CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hCursor = hCursor ? hCursor : LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = kName;
    RegisterClassW(&wc);
  }
  return kName;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void*) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  HMENU idOrMenu = (dwStyle & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)) : nullptr;
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr, idOrMenu, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  if (!lpszClassName || !*lpszClassName) lpszClassName = AfxRegisterWndClass(0);
  CREATESTRUCT cs{lpParam, nullptr, nIDorHMenu, hWndParent, nHeight, nWidth, y, x, static_cast<LONG>(dwStyle),
                  lpszWindowName, lpszClassName, dwExStyle};
  if (!PreCreateWindow(cs)) return FALSE;
  std::function<void(HWND)> hook = [this](HWND h) {
    WindowRecord* rec = FindWindowRecord(h);
    if (!rec) return;
    m_hWnd = h;
    rec->cwnd = this;
    TempMap().erase(h);
    PreSubclassWindow();
    if ((rec = FindWindowRecord(h)) && rec->proc != AfxWndProc) {
      m_pfnSuper = rec->proc;
      rec->proc = AfxWndProc;
    }
  };
  tv::win::SetCreationHook(&hook);
  HWND h = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx,
                             cs.cy, cs.hwndParent, cs.hMenu, nullptr, cs.lpCreateParams);
  tv::win::SetCreationHook(nullptr);
  if (!h) {
    m_hWnd = nullptr;
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

// ---------------------------------------------------------------- message handling

LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
  if (!wnd) return ::DefWindowProcW(hWnd, message, wParam, lParam);
  MSG saved = g_lastSent;
  g_lastSent = MSG{hWnd, message, wParam, lParam, 0, POINT{0, 0}};
  LRESULT result = wnd->WindowProc(message, wParam, lParam);
  g_lastSent = saved;
  return result;
}

const MSG* CWnd::GetCurrentMessage() { return &g_lastSent; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() { return DefWindowProc(g_lastSent.message, g_lastSent.wParam, g_lastSent.lParam); }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    if (CWnd* wnd = FromHandlePermanent(h))
      if (wnd->PreTranslateMessage(pMsg)) return TRUE;
    if (h == hWndStop) break;
  }
  return FALSE;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    result = 1;
  } else if (message == WM_NOTIFY) {
    if (!lParam || !OnNotify(wParam, lParam, &result)) return FALSE;
  } else {
    UINT key = message;
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) key = WM_CTLCOLOR;
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(key, 0, 0);
    if (!e || !e->pfn(this, message, wParam, lParam, &result)) return FALSE;
  }
  if (pResult) *pResult = result;
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  auto ctl = reinterpret_cast<HWND>(lParam);
  if (ctl && ReflectTo(ctl, WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (hdr->hwndFrom && ReflectTo(hdr->hwndFrom, WM_NOTIFY, 0, lParam, pResult)) return TRUE;
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_NOTIFY, hdr->code, static_cast<UINT>(hdr->idFrom));
  if (!e) return FALSE;
  *pResult = 0;
  return e->pfn(this, WM_NOTIFY, 0, lParam, pResult) ? TRUE : FALSE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_COMMAND: {
      const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
      if (!e) return FALSE;
      LRESULT r = 0;
      return e->pfn(this, WM_REFLECT_BASE + WM_COMMAND, wParam, lParam, &r) ? TRUE : FALSE;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_REFLECT_BASE + WM_NOTIFY, hdr->code, 0);
      if (!e) return FALSE;
      return e->pfn(this, WM_REFLECT_BASE + WM_NOTIFY, wParam, lParam, pResult) ? TRUE : FALSE;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      AFX_CTLCOLOR ctl{m_hWnd, reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
      LRESULT r = 0;
      if (!OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&ctl), &r) || !r) return FALSE;
      *pResult = r;
      return TRUE;
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
      return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    default:
      return FALSE;
  }
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  return ReflectTo(hWndChild, g_lastSent.message, g_lastSent.wParam, g_lastSent.lParam, pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
  LRESULT dummy = 0;
  return OnChildNotify(g_lastSent.message, g_lastSent.wParam, g_lastSent.lParam, pResult ? pResult : &dummy);
}

void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

// ---------------------------------------------------------------- styles, geometry, text

BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(hWnd, GWL_STYLE));
  const DWORD newStyle = (style & ~dwRemove) | dwAdd;
  if (style == newStyle) return FALSE;
  ::SetWindowLongPtrW(hWnd, GWL_STYLE, static_cast<LONG_PTR>(newStyle));
  if (nFlags)
    ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(hWnd, GWL_EXSTYLE));
  const DWORD newStyle = (style & ~dwRemove) | dwAdd;
  if (style == newStyle) return FALSE;
  ::SetWindowLongPtrW(hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(newStyle));
  if (nFlags)
    ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

void CWnd::GetWindowText(CString& rString) const {
  const int n = ::GetWindowTextLengthW(m_hWnd);
  std::u16string buffer(static_cast<size_t>(n) + 1, u'\0');
  const int got = ::GetWindowTextW(m_hWnd, buffer.data(), n + 1);
  buffer.resize(static_cast<size_t>(got < 0 ? 0 : got));
  rString = CString(buffer.c_str());
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
  CWnd* item = GetDlgItem(nID);
  if (!item) {
    rString = CString();
    return 0;
  }
  item->GetWindowText(rString);
  return rString.GetLength();
}

void CWnd::ClientToScreen(LPRECT lpRect) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  CRect me;
  GetWindowRect(&me);
  CRect area;
  HWND owner = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
  if (GetStyle() & WS_CHILD) owner = ::GetParent(m_hWnd);
  if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
    ::GetWindowRect(owner, &area);
  } else {
    RECT work{0, 0, 1920, 1080};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    area = work;
  }
  int x = area.left + (area.Width() - me.Width()) / 2;
  int y = area.top + (area.Height() - me.Height()) / 2;
  if (GetStyle() & WS_CHILD) {
    POINT p{x, y};
    ::ScreenToClient(::GetParent(m_hWnd), &p);
    x = p.x;
    y = p.y;
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CWnd::ReleaseDC(CDC* pDC) {
  if (!pDC) return 0;
  HDC h = pDC->m_hDC;
  return ::ReleaseDC(m_hWnd, h);
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return !dx.m_bFailed;
}

void CWnd::DoDataExchange(CDataExchange*) {}

// ---------------------------------------------------------------- default handlers

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() {
  Default();
  HWND h = m_hWnd;
  if (WindowRecord* rec = FindWindowRecord(h)) {
    if (rec->cwnd == this) rec->cwnd = nullptr;
    if (m_pfnSuper && rec->proc == AfxWndProc) rec->proc = m_pfnSuper;
  }
  m_hWnd = nullptr;
  m_pfnSuper = nullptr;
  // The program ends when its main window goes.
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  PostNcDestroy();
}
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
BOOL CWnd::OnDeviceChange(UINT, DWORD_PTR) { return static_cast<BOOL>(Default()); }
void CWnd::OnRawInput(UINT, HRAWINPUT) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
  LRESULT r = 0;
  if (pWnd && pWnd->m_hWnd && pWnd->m_hWnd != m_hWnd && ReflectLastMsg(pWnd->m_hWnd, &r) && r)
    return reinterpret_cast<HBRUSH>(r);
  return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (lpDrawItemStruct && lpDrawItemStruct->CtlType == ODT_MENU) {
    if (s_pfnMenuDrawItem && s_pfnMenuDrawItem(lpDrawItemStruct)) return;
  } else if (lpDrawItemStruct && ReflectLastMsg(lpDrawItemStruct->hwndItem)) {
    return;
  }
  Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType == ODT_MENU) {
    if (s_pfnMenuMeasureItem && s_pfnMenuMeasureItem(lpMeasureItemStruct)) return;
  } else if (HWND item = ::GetDlgItem(m_hWnd, nIDCtl); item && ReflectLastMsg(item)) {
    return;
  }
  Default();
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
  const CWnd* control = reinterpret_cast<const CWnd*>(pScrollBar);  // see CScrollBar.h
  if (control && control->m_hWnd && ReflectLastMsg(control->m_hWnd)) return;
  Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
  const CWnd* control = reinterpret_cast<const CWnd*>(pScrollBar);  // see CScrollBar.h
  if (control && control->m_hWnd && ReflectLastMsg(control->m_hWnd)) return;
  Default();
}

void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_CTLCOLOR()
  ON_WM_DRAWITEM()
  ON_WM_MEASUREITEM()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_NCDESTROY()
END_MESSAGE_MAP()

// ---------------------------------------------------------------- window DCs

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
