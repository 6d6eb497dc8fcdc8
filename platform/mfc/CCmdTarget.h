// CCmdTarget and the message-map tables (see AfxMsg.h for the map macros).
//
// A message map is a static table per class, chained to the base class's table. Each entry
// names a message (or WM_COMMAND / WM_NOTIFY with a notification code and an id range) and a
// small thunk that unpacks wParam and lParam into the handler's arguments, calls it and stores
// the result. The thunk returns false when the handler declined (the *_EX entries), so the
// search and default processing go on.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/win32/user/WinUser.h"

class CCmdTarget;

using AFX_PMSG_THUNK = bool (*)(CCmdTarget* target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  UINT nLastID;
  const UINT* pnRegistered;  // ON_REGISTERED_MESSAGE: the variable holding the message id
  AFX_PMSG_THUNK pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Reflected messages: a parent hands a control's notification back to the control as
// WM_REFLECT_BASE + message (ON_CONTROL_REFLECT, ON_NOTIFY_REFLECT, ON_WM_CTLCOLOR_REFLECT...).
#define WM_REFLECT_BASE 0xBC00u
// MFC's single control-colour message; the WM_CTLCOLORxxx messages are mapped onto it.
#define WM_CTLCOLOR 0x0019u

// lParam of a reflected WM_CTLCOLOR.
struct AFX_CTLCOLOR {
  HWND hWnd;
  HDC hDC;
  UINT nCtlType;
};

class CCmdTarget : public CObject {
 public:
  CCmdTarget() = default;

  // Routes a command (WM_COMMAND id and notification code) through the message map.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

  virtual const AFX_MSGMAP* GetMessageMap() const;
  // Finds the first entry of this object's map chain that matches.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
};
