// Message-map macros. In a class:
//
//   class CMyDlg : public CDialogEx {
//     ...
//     DECLARE_MESSAGE_MAP()
//   };
//
// and in its source file:
//
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialogEx)
//     ON_WM_PAINT()
//     ON_BN_CLICKED(IDC_START, &CMyDlg::OnBnClickedStart)
//     ON_MESSAGE(WM_USER + 1, &CMyDlg::OnSpectrumColor)
//   END_MESSAGE_MAP()
//
// ON_WM_xxx entries call the handler of the usual name and signature (OnPaint, OnTimer,
// OnLButtonDown...) as it is visible from the class, so a class that does not declare one
// calls its base class's (which does the default processing).
#pragma once

#include "platform/mfc/CCmdTarget.h"

#define afx_msg

#define DECLARE_MESSAGE_MAP()                                \
 protected:                                                  \
  static const AFX_MSGMAP* GetThisMessageMap();              \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }   \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                    \
    using ThisClass [[maybe_unused]] = theClass;                                       \
    using TheBaseClass [[maybe_unused]] = baseClass;                                   \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                             \
  {0, 0, 0, 0, nullptr, nullptr}};                                                    \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                 \
  }

// One entry: body runs with `self` (ThisClass*), `wParam`, `lParam`, `message` and `pResult`
// and returns whether the message was handled.
#define TV_MSG_ENTRY(msg, code, id, lastId, registered, body)                                        \
  {static_cast<UINT>(msg), static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(lastId), \
   registered,                                                                                       \
   [](CCmdTarget* _target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) -> bool {  \
     [[maybe_unused]] auto* self = static_cast<ThisClass*>(_target);                                 \
     (void)message;                                                                                  \
     (void)wParam;                                                                                   \
     (void)lParam;                                                                                   \
     (void)pResult;                                                                                  \
     body                                                                                            \
   }},

#define TV_ON_WM(msg, body) TV_MSG_ENTRY(msg, 0, 0, 0, nullptr, body)
#define TV_PT() CPoint(lParam)

// ---- window messages ----
#define ON_WM_CREATE() TV_ON_WM(WM_CREATE, *pResult = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); return true;)
#define ON_WM_DESTROY() TV_ON_WM(WM_DESTROY, self->OnDestroy(); return true;)
#define ON_WM_NCDESTROY() TV_ON_WM(WM_NCDESTROY, self->OnNcDestroy(); return true;)
#define ON_WM_PAINT() TV_ON_WM(WM_PAINT, self->OnPaint(); return true;)
#define ON_WM_ERASEBKGND() \
  TV_ON_WM(WM_ERASEBKGND, *pResult = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))); return true;)
#define ON_WM_TIMER() TV_ON_WM(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(wParam)); return true;)
#define ON_WM_SIZE() \
  TV_ON_WM(WM_SIZE, self->OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); return true;)
#define ON_WM_MOVE() \
  TV_ON_WM(WM_MOVE, self->OnMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); return true;)
#define ON_WM_SHOWWINDOW() \
  TV_ON_WM(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return true;)
#define ON_WM_CLOSE() TV_ON_WM(WM_CLOSE, self->OnClose(); return true;)
#define ON_WM_ACTIVATE()                                                                              \
  TV_ON_WM(WM_ACTIVATE, self->OnActivate(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), \
                                         static_cast<BOOL>(HIWORD(wParam)));                          \
           return true;)
#define ON_WM_ENABLE() TV_ON_WM(WM_ENABLE, self->OnEnable(static_cast<BOOL>(wParam)); return true;)
#define ON_WM_SYSCOMMAND() TV_ON_WM(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(wParam), lParam); return true;)
#define ON_WM_DEVICECHANGE() \
  TV_ON_WM(WM_DEVICECHANGE, *pResult = self->OnDeviceChange(static_cast<UINT>(wParam), static_cast<DWORD_PTR>(lParam)); return true;)
#define ON_WM_INPUT() \
  TV_ON_WM(WM_INPUT, self->OnRawInput(static_cast<UINT>(wParam & 0xFF), reinterpret_cast<HRAWINPUT>(lParam)); return true;)
#define ON_WM_QUERYDRAGICON() TV_ON_WM(WM_QUERYDRAGICON, *pResult = reinterpret_cast<LRESULT>(self->OnQueryDragIcon()); return true;)
#define ON_WM_NCHITTEST() TV_ON_WM(WM_NCHITTEST, *pResult = self->OnNcHitTest(TV_PT()); return true;)
#define ON_WM_NCLBUTTONDOWN() \
  TV_ON_WM(WM_NCLBUTTONDOWN, self->OnNcLButtonDown(static_cast<UINT>(wParam), TV_PT()); return true;)
#define ON_WM_GETDLGCODE() TV_ON_WM(WM_GETDLGCODE, *pResult = self->OnGetDlgCode(); return true;)
#define ON_WM_SETCURSOR()                                                                                  \
  TV_ON_WM(WM_SETCURSOR, *pResult = self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), \
                                                      LOWORD(lParam), HIWORD(lParam));                       \
           return true;)
#define ON_WM_CTLCOLOR()                                                                                      \
  TV_ON_WM(WM_CTLCOLOR, *pResult = reinterpret_cast<LRESULT>(self->OnCtlColor(                               \
                            CDC::FromHandle(reinterpret_cast<HDC>(wParam)),                                  \
                            CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), message - WM_CTLCOLORMSGBOX)); \
           return true;)
#define ON_WM_DRAWITEM() \
  TV_ON_WM(WM_DRAWITEM, self->OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); *pResult = TRUE; return true;)
#define ON_WM_MEASUREITEM() \
  TV_ON_WM(WM_MEASUREITEM, self->OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); *pResult = TRUE; return true;)
#define ON_WM_HSCROLL()                                                                                      \
  TV_ON_WM(WM_HSCROLL, self->OnHScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)),                 \
                                       reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam)))); \
           return true;)
#define ON_WM_VSCROLL()                                                                                      \
  TV_ON_WM(WM_VSCROLL, self->OnVScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)),                 \
                                       reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam)))); \
           return true;)
#define ON_WM_CONTEXTMENU() \
  TV_ON_WM(WM_CONTEXTMENU, self->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), TV_PT()); return true;)
#define ON_WM_INITMENUPOPUP()                                                                         \
  TV_ON_WM(WM_INITMENUPOPUP, self->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), \
                                                   LOWORD(lParam), static_cast<BOOL>(HIWORD(lParam)));  \
           return true;)
#define ON_WM_CAPTURECHANGED() \
  TV_ON_WM(WM_CAPTURECHANGED, self->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))); return true;)

// ---- mouse ----
#define TV_ON_MOUSE(msg, fn) TV_ON_WM(msg, self->fn(static_cast<UINT>(wParam), TV_PT()); return true;)
#define ON_WM_MOUSEMOVE() TV_ON_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() TV_ON_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() TV_ON_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() TV_ON_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() TV_ON_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() TV_ON_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() TV_ON_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() TV_ON_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() TV_ON_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEHOVER() TV_ON_MOUSE(WM_MOUSEHOVER, OnMouseHover)
#define ON_WM_MOUSELEAVE() TV_ON_WM(WM_MOUSELEAVE, self->OnMouseLeave(); return true;)
#define ON_WM_MOUSEWHEEL()                                                                               \
  TV_ON_WM(WM_MOUSEWHEEL, *pResult = self->OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), TV_PT()); \
           return true;)

// ---- keyboard and focus ----
#define TV_ON_KEY(msg, fn) \
  TV_ON_WM(msg, self->fn(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return true;)
#define ON_WM_KEYDOWN() TV_ON_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() TV_ON_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() TV_ON_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() TV_ON_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() TV_ON_KEY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SETFOCUS() TV_ON_WM(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return true;)
#define ON_WM_KILLFOCUS() \
  TV_ON_WM(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return true;)

// ---- commands and notifications ----
#define ON_COMMAND(id, memberFxn) TV_MSG_ENTRY(WM_COMMAND, 0, id, id, nullptr, (self->*(memberFxn))(); return true;)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  TV_MSG_ENTRY(WM_COMMAND, 0, id, idLast, nullptr, (self->*(memberFxn))(LOWORD(wParam)); return true;)
#define ON_COMMAND_EX(id, memberFxn) \
  TV_MSG_ENTRY(WM_COMMAND, 0, id, id, nullptr, return (self->*(memberFxn))(LOWORD(wParam)) != FALSE;)
#define ON_CONTROL(code, id, memberFxn) TV_MSG_ENTRY(WM_COMMAND, code, id, id, nullptr, (self->*(memberFxn))(); return true;)
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
  TV_MSG_ENTRY(WM_COMMAND, code, id, idLast, nullptr, (self->*(memberFxn))(LOWORD(wParam)); return true;)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_NOTIFY(code, id, memberFxn)                                                 \
  TV_MSG_ENTRY(WM_NOTIFY, code, id, id, nullptr,                                      \
               (self->*(memberFxn))(reinterpret_cast<NMHDR*>(lParam), pResult); return true;)
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                   \
  TV_MSG_ENTRY(WM_NOTIFY, code, id, idLast, nullptr,                                                  \
               (self->*(memberFxn))(static_cast<UINT>(reinterpret_cast<NMHDR*>(lParam)->idFrom),      \
                                    reinterpret_cast<NMHDR*>(lParam), pResult);                        \
               return true;)
#define ON_MESSAGE(msg, memberFxn) TV_ON_WM(msg, *pResult = (self->*(memberFxn))(wParam, lParam); return true;)
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
  TV_MSG_ENTRY(0xFFFFFFFFu, 0, 0, 0, &(nMessageVariable), *pResult = (self->*(memberFxn))(wParam, lParam); return true;)

// ---- reflection: a control handles its own notifications ----
#define ON_CONTROL_REFLECT(code, memberFxn) \
  TV_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, nullptr, (self->*(memberFxn))(); return true;)
// The _EX forms return TRUE to stop the parent from seeing the notification.
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
  TV_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, nullptr, return (self->*(memberFxn))() != FALSE;)
#define ON_NOTIFY_REFLECT(code, memberFxn)                                   \
  TV_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, nullptr,              \
               (self->*(memberFxn))(reinterpret_cast<NMHDR*>(lParam), pResult); return true;)
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                \
  TV_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, nullptr,              \
               return (self->*(memberFxn))(reinterpret_cast<NMHDR*>(lParam), pResult) != FALSE;)
#define ON_WM_CTLCOLOR_REFLECT()                                                                           \
  TV_ON_WM(WM_REFLECT_BASE + WM_CTLCOLOR, {                                                                \
    auto* ctl = reinterpret_cast<AFX_CTLCOLOR*>(lParam);                                                   \
    *pResult = reinterpret_cast<LRESULT>(self->CtlColor(CDC::FromHandle(ctl->hDC), ctl->nCtlType));        \
    return true;                                                                                            \
  })
#define ON_WM_DRAWITEM_REFLECT() \
  TV_ON_WM(WM_REFLECT_BASE + WM_DRAWITEM, self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); *pResult = TRUE; return true;)
#define ON_WM_MEASUREITEM_REFLECT() \
  TV_ON_WM(WM_REFLECT_BASE + WM_MEASUREITEM, self->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); *pResult = TRUE; return true;)
#define ON_WM_HSCROLL_REFLECT() \
  TV_ON_WM(WM_REFLECT_BASE + WM_HSCROLL, self->HScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam))); return true;)
#define ON_WM_VSCROLL_REFLECT() \
  TV_ON_WM(WM_REFLECT_BASE + WM_VSCROLL, self->VScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam))); return true;)
