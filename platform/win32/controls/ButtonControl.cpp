// The "Button" class: push, default, owner-drawn, check, radio and group-box buttons.
#include <map>

#include "platform/win32/controls/Controls.h"
#include "platform/internal/win32/user/WindowRecord.h"

namespace tv::win {
namespace {

struct ButtonState {
  UINT check = BST_UNCHECKED;
  bool pressed = false;   // shown pressed (mouse held inside, Space held, BM_SETSTATE)
  bool mouseDown = false; // the left button went down on it and it holds the capture
  bool spaceDown = false;
  bool hot = false;
  bool focus = false;
  HANDLE image = nullptr;
};

std::map<HWND, ButtonState>& States() {
  static std::map<HWND, ButtonState> states;
  return states;
}

UINT TypeOf(HWND hwnd) { return static_cast<UINT>(GetWindowLongW(hwnd, GWL_STYLE)) & BS_TYPEMASK; }
bool IsCheckType(UINT t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }
bool IsRadioType(UINT t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
bool IsPushType(UINT t) { return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_USERBUTTON || t == BS_PUSHBOX; }

bool IsDefaultButton(HWND hwnd) { return TypeOf(hwnd) == BS_DEFPUSHBUTTON; }

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

void SetPressed(HWND hwnd, ButtonState& s, bool pressed) {
  if (s.pressed == pressed) return;
  s.pressed = pressed;
  Redraw(hwnd);
}

// Unchecks the other automatic radio buttons of the button's group.
void UncheckGroup(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  for (HWND h = GetNextDlgGroupItem(parent, hwnd, FALSE); h && h != hwnd; h = GetNextDlgGroupItem(parent, h, FALSE)) {
    WCHAR cls[16] = {};
    GetClassNameW(h, cls, 16);
    if (std::u16string(cls) == u"Button" && TypeOf(h) == BS_AUTORADIOBUTTON)
      SendMessageW(h, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void Click(HWND hwnd) {
  const UINT type = TypeOf(hwnd);
  auto& s = States()[hwnd];
  if (type == BS_AUTOCHECKBOX) {
    SendMessageW(hwnd, BM_SETCHECK, s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
  } else if (type == BS_AUTO3STATE) {
    SendMessageW(hwnd, BM_SETCHECK, (s.check + 1) % 3, 0);
  } else if (type == BS_AUTORADIOBUTTON) {
    SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    UncheckGroup(hwnd);
  }
  NotifyParent(hwnd, BN_CLICKED);
}

void DrawCenteredText(HDC dc, HWND hwnd, RECT rc, UINT format) {
  WindowRecord* rec = FindWindowRecord(hwnd);
  if (!rec || rec->text.empty()) return;
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd));
  DrawTextW(dc, rec->text.c_str(), -1, &rc, format);
  SelectObject(dc, oldFont);
}

void PaintPush(HWND hwnd, HDC dc, const RECT& rc, const ButtonState& s, HBRUSH back) {
  FillRect(dc, &rc, back);
  const bool enabled = IsWindowEnabled(hwnd);
  const bool def = IsDefaultButton(hwnd);
  COLORREF face = def ? kControlAccent : kControlFace;
  if (!enabled) face = RGB(0x2A, 0x25, 0x27);
  else if (s.pressed) face = def ? RGB(0x90, 0x00, 0x00) : kControlFacePressed;
  else if (s.hot) face = def ? RGB(0xD8, 0x20, 0x20) : kControlFaceHot;
  const COLORREF edge = s.focus && enabled ? (def ? RGB(0xF0, 0x80, 0x80) : kControlAccent) : face;
  FillRounded(dc, rc, face, edge, 6);
  SetTextColor(dc, enabled ? (def ? RGB(0xFF, 0xFF, 0xFF) : kControlText) : kControlDisabledText);
  RECT text = rc;
  if (s.pressed) OffsetRect(&text, 0, 1);
  DrawCenteredText(dc, hwnd, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void PaintCheck(HWND hwnd, HDC dc, const RECT& rc, const ButtonState& s, HBRUSH back, bool radio) {
  FillRect(dc, &rc, back);
  const COLORREF text = GetTextColor(dc);
  const bool enabled = IsWindowEnabled(hwnd);
  const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  const int box = 14;
  const bool leftText = (style & BS_LEFTTEXT) != 0;
  const int top = (rc.top + rc.bottom - box) / 2;
  RECT mark{leftText ? rc.right - box - 1 : rc.left + 1, top, 0, top + box};
  mark.right = mark.left + box;
  const COLORREF border = !enabled ? kControlBorder : (s.focus || s.hot) ? kControlAccent : RGB(0x8A, 0x82, 0x84);
  const COLORREF fill = s.pressed ? kControlFacePressed : kControlField;
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, border);
  HGDIOBJ ob = SelectObject(dc, brush);
  HGDIOBJ op = SelectObject(dc, pen);
  if (radio) Ellipse(dc, mark.left, mark.top, mark.right, mark.bottom);
  else RoundRect(dc, mark.left, mark.top, mark.right, mark.bottom, 4, 4);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(brush);
  DeleteObject(pen);
  const COLORREF on = enabled ? kControlAccent : kControlBorder;
  if (radio && s.check == BST_CHECKED) {
    HBRUSH dot = CreateSolidBrush(on);
    HPEN none = CreatePen(PS_NULL, 0, 0);
    ob = SelectObject(dc, dot);
    op = SelectObject(dc, none);
    Ellipse(dc, mark.left + 4, mark.top + 4, mark.right - 3, mark.bottom - 3);
    SelectObject(dc, ob);
    SelectObject(dc, op);
    DeleteObject(dot);
    DeleteObject(none);
  } else if (!radio && s.check == BST_CHECKED) {
    RECT inner = mark;
    FillRounded(dc, inner, on, on, 4);
    HPEN tick = CreatePen(PS_SOLID, 2, RGB(0xFF, 0xFF, 0xFF));
    op = SelectObject(dc, tick);
    POINT pts[3] = {{mark.left + 3, mark.top + 7}, {mark.left + 6, mark.top + 10}, {mark.left + 11, mark.top + 4}};
    Polyline(dc, pts, 3);
    SelectObject(dc, op);
    DeleteObject(tick);
  } else if (!radio && s.check == BST_INDETERMINATE) {
    RECT bar{mark.left + 3, mark.top + 6, mark.right - 3, mark.top + 8};
    HBRUSH b = CreateSolidBrush(on);
    FillRect(dc, &bar, b);
    DeleteObject(b);
  }
  RECT label = rc;
  if (leftText) label.right = mark.left - 6;
  else label.left = mark.right + 6;
  SetTextColor(dc, enabled ? text : kControlDisabledText);
  DrawCenteredText(dc, hwnd, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void PaintGroup(HWND hwnd, HDC dc, const RECT& rc, HBRUSH back) {
  FillRect(dc, &rc, back);
  WindowRecord* rec = FindWindowRecord(hwnd);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd));
  SIZE ext{0, 0};
  if (rec && !rec->text.empty())
    GetTextExtentPoint32W(dc, rec->text.c_str(), static_cast<int>(rec->text.size()), &ext);
  SelectObject(dc, oldFont);
  const int mid = rc.top + std::max<int>(ext.cy, 14) / 2;
  HBRUSH edge = CreateSolidBrush(kControlBorder);
  RECT frame{rc.left, mid, rc.right, rc.bottom};
  FrameRect(dc, &frame, edge);
  DeleteObject(edge);
  if (ext.cx > 0) {
    RECT gap{rc.left + 6, rc.top, rc.left + 14 + ext.cx, rc.top + std::max<int>(ext.cy, 14)};
    FillRect(dc, &gap, back);
    RECT text{gap.left + 4, gap.top, gap.right, gap.bottom};
    DrawCenteredText(dc, hwnd, text, DT_LEFT | DT_TOP | DT_SINGLELINE);
  }
}

void Paint(HWND hwnd) {
  const PaintScope paint(hwnd);
  HDC dc = paint.dc();
  RECT rc = paint.Client();
  auto& s = States()[hwnd];
  const UINT type = TypeOf(hwnd);
  HBRUSH back = QueryControlColors(hwnd, dc, WM_CTLCOLORBTN);
  if (type == BS_OWNERDRAW) {
    UINT state = 0;
    if (s.pressed) state |= ODS_SELECTED;
    if (!IsWindowEnabled(hwnd)) state |= ODS_DISABLED;
    if (s.focus) state |= ODS_FOCUS;
    DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, ODA_DRAWENTIRE, state, hwnd, dc, rc, 0};
    if (HWND parent = GetParent(hwnd))
      SendMessageW(parent, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
  } else if (type == BS_GROUPBOX) {
    PaintGroup(hwnd, dc, rc, back);
  } else if ((IsCheckType(type) || IsRadioType(type)) &&
             !(GetWindowLongW(hwnd, GWL_STYLE) & BS_PUSHLIKE)) {
    PaintCheck(hwnd, dc, rc, s, back, IsRadioType(type));
  } else {
    ButtonState shown = s;
    shown.pressed = s.pressed || ((IsCheckType(type) || IsRadioType(type)) && s.check == BST_CHECKED);
    PaintPush(hwnd, dc, rc, shown, back);
  }
}

bool Inside(HWND hwnd, LPARAM lParam) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return PtInRect(&rc, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

LRESULT DialogCode(UINT type) {
  if (type == BS_GROUPBOX) return DLGC_STATIC;
  if (IsRadioType(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (IsPushType(type) || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  return DLGC_BUTTON;
}

// ---------------------------------------------------------------- mouse

void OnLButtonDown(HWND hwnd, UINT message, UINT type) {
  if (type == BS_GROUPBOX) return;
  auto& s = States()[hwnd];
  if (message == WM_LBUTTONDBLCLK &&
      (type == BS_OWNERDRAW || IsRadioType(type) || (GetWindowLongW(hwnd, GWL_STYLE) & BS_NOTIFY)))
    NotifyParent(hwnd, BN_DOUBLECLICKED);
  if (!IsWindow(hwnd)) return;
  SetFocus(hwnd);
  SetCapture(hwnd);
  s.mouseDown = true;
  SetPressed(hwnd, s, true);
}

void OnMouseMove(HWND hwnd, LPARAM lParam) {
  auto& s = States()[hwnd];
  if (!s.hot) {
    s.hot = true;
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hwnd, 0};
    TrackMouseEvent(&tme);
    Redraw(hwnd);
  }
  if (s.mouseDown) SetPressed(hwnd, s, Inside(hwnd, lParam));
}

void OnMouseLeave(HWND hwnd) {
  auto& s = States()[hwnd];
  s.hot = false;
  Redraw(hwnd);
}

void OnLButtonUp(HWND hwnd, LPARAM lParam) {
  auto& s = States()[hwnd];
  if (!s.mouseDown) return;
  s.mouseDown = false;
  const bool inside = Inside(hwnd, lParam);
  SetPressed(hwnd, s, false);
  ReleaseCapture();
  if (inside && IsWindow(hwnd)) Click(hwnd);
}

void OnCaptureChanged(HWND hwnd) {
  auto it = States().find(hwnd);
  if (it != States().end() && it->second.mouseDown) {
    it->second.mouseDown = false;
    SetPressed(hwnd, it->second, false);
  }
}

// ---------------------------------------------------------------- keyboard and focus

LRESULT OnKeyDown(HWND hwnd, UINT type, WPARAM wParam, LPARAM lParam) {
  if (wParam == VK_SPACE && type != BS_GROUPBOX) {
    auto& s = States()[hwnd];
    s.spaceDown = true;
    SetPressed(hwnd, s, true);
    return 0;
  }
  if (wParam == VK_RETURN && (IsPushType(type) || type == BS_OWNERDRAW)) {
    Click(hwnd);
    return 0;
  }
  return DefWindowProcW(hwnd, WM_KEYDOWN, wParam, lParam);
}

LRESULT OnKeyUp(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (wParam != VK_SPACE) return DefWindowProcW(hwnd, WM_KEYUP, wParam, lParam);
  auto& s = States()[hwnd];
  if (!s.spaceDown) return 0;
  s.spaceDown = false;
  SetPressed(hwnd, s, false);
  Click(hwnd);
  return 0;
}

void OnSetFocus(HWND hwnd) {
  auto& s = States()[hwnd];
  s.focus = true;
  Redraw(hwnd);
  if (GetWindowLongW(hwnd, GWL_STYLE) & BS_NOTIFY) NotifyParent(hwnd, BN_SETFOCUS);
}

void OnKillFocus(HWND hwnd) {
  auto& s = States()[hwnd];
  s.focus = false;
  s.spaceDown = false;
  if (!s.mouseDown) s.pressed = false;
  Redraw(hwnd);
  if (GetWindowLongW(hwnd, GWL_STYLE) & BS_NOTIFY) NotifyParent(hwnd, BN_KILLFOCUS);
}

// ---------------------------------------------------------------- button messages

void SetCheck(HWND hwnd, UINT type, WPARAM wParam) {
  if (!(IsCheckType(type) || IsRadioType(type))) return;
  UINT check = static_cast<UINT>(wParam) & 3u;
  if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) check = BST_CHECKED;
  auto& s = States()[hwnd];
  if (s.check != check) {
    s.check = check;
    Redraw(hwnd);
  }
}

LRESULT GetState(HWND hwnd) {
  const auto& s = States()[hwnd];
  return static_cast<LRESULT>(s.check | (s.pressed ? BST_PUSHED : 0u) | (s.focus ? BST_FOCUS : 0u) |
                              (s.hot ? BST_HOT : 0u));
}

void SetStyle(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>((style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu)));
  if (lParam) Redraw(hwnd);
}

LRESULT SetImage(HWND hwnd, LPARAM lParam) {
  auto& s = States()[hwnd];
  HANDLE old = s.image;
  s.image = reinterpret_cast<HANDLE>(lParam);
  Redraw(hwnd);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT ButtonMessage(HWND hwnd, UINT type, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_GETCHECK:
      return (IsCheckType(type) || IsRadioType(type)) ? States()[hwnd].check : BST_UNCHECKED;
    case BM_SETCHECK:
      SetCheck(hwnd, type, wParam);
      return 0;
    case BM_GETSTATE:
      return GetState(hwnd);
    case BM_SETSTATE:
      SetPressed(hwnd, States()[hwnd], wParam != 0);
      return 0;
    case BM_SETSTYLE:
      SetStyle(hwnd, wParam, lParam);
      return 0;
    case BM_CLICK:
      if (IsWindowEnabled(hwnd)) Click(hwnd);
      return 0;
    case BM_SETIMAGE:
      return SetImage(hwnd, lParam);
    case BM_GETIMAGE:
      return reinterpret_cast<LRESULT>(States()[hwnd].image);
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

LRESULT ButtonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto r = HandleControlMessage(States(), hwnd, message, wParam, lParam, [&] { Paint(hwnd); }))
    return *r;
  const UINT type = TypeOf(hwnd);
  switch (message) {
    case WM_GETDLGCODE:
      return DialogCode(type);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnLButtonDown(hwnd, message, type);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(hwnd, lParam);
      return 0;
    case WM_MOUSELEAVE:
      OnMouseLeave(hwnd);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(hwnd, lParam);
      return 0;
    case WM_CAPTURECHANGED:
      OnCaptureChanged(hwnd);
      return 0;
    case WM_KEYDOWN:
      return OnKeyDown(hwnd, type, wParam, lParam);
    case WM_KEYUP:
      return OnKeyUp(hwnd, wParam, lParam);
    case WM_SETFOCUS:
      OnSetFocus(hwnd);
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus(hwnd);
      return 0;
    case WM_ENABLE:
      Redraw(hwnd);
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(hwnd, message, wParam, lParam);
      Redraw(hwnd);
      return r;
    }
    default:
      return ButtonMessage(hwnd, type, message, wParam, lParam);
  }
}

}  // namespace tv::win
