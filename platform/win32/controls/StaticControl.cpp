// The "Static" class: text, icon, bitmap and frame statics; SS_NOTIFY makes it clickable,
// without it the mouse goes through to the parent.
#include <map>

#include "platform/win32/controls/Controls.h"
#include "platform/internal/win32/user/WindowRecord.h"

namespace tv::win {
namespace {

struct StaticState {
  HANDLE image = nullptr;
  UINT imageType = IMAGE_ICON;
};

std::map<HWND, StaticState>& States() {
  static std::map<HWND, StaticState> states;
  return states;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

void Paint(HWND hwnd) {
  const PaintScope paint(hwnd);
  HDC dc = paint.dc();
  RECT rc = paint.Client();
  const DWORD style = StyleOf(hwnd);
  const UINT type = style & SS_TYPEMASK;
  if (type == SS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{ODT_STATIC, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, ODA_DRAWENTIRE,
                       IsWindowEnabled(hwnd) ? 0u : static_cast<UINT>(ODS_DISABLED), hwnd, dc, rc, 0};
    if (HWND parent = GetParent(hwnd))
      SendMessageW(parent, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
    return;
  }
  HBRUSH back = QueryControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
  if (type == SS_ETCHEDHORZ || type == SS_BLACKFRAME) {
    HBRUSH line = CreateSolidBrush(kControlBorder);
    if (type == SS_ETCHEDHORZ) {
      RECT r{rc.left, rc.top, rc.right, rc.top + 1};
      FillRect(dc, &r, line);
    } else {
      FrameRect(dc, &rc, line);
    }
    DeleteObject(line);
    return;
  }
  if (type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT) {
    HBRUSH b = CreateSolidBrush(type == SS_BLACKRECT ? RGB(0, 0, 0) : type == SS_GRAYRECT ? kControlBorder : kControlText);
    FillRect(dc, &rc, b);
    DeleteObject(b);
    return;
  }
  FillRect(dc, &rc, back);
  const auto& s = States()[hwnd];
  if ((type == SS_ICON || type == SS_BITMAP) && s.image) {
    int x = 0, y = 0;
    if (s.imageType == IMAGE_BITMAP) {
      BITMAP bm{};
      GetObjectW(s.image, sizeof(bm), &bm);
      if (style & SS_CENTERIMAGE) {
        x = (rc.right - bm.bmWidth) / 2;
        y = (rc.bottom - bm.bmHeight) / 2;
      }
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, s.image);
      BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteDC(mem);
    } else {
      const int size = std::min(rc.right, rc.bottom);
      DrawIconEx(dc, (rc.right - size) / 2, (rc.bottom - size) / 2, static_cast<HICON>(s.image), size, size, 0,
                 nullptr, DI_NORMAL);
    }
  } else if (WindowRecord* rec = FindWindowRecord(hwnd); rec && !rec->text.empty()) {
    UINT format = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    if (style & SS_CENTERIMAGE) format |= DT_VCENTER | DT_SINGLELINE;
    else if (type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP) format |= DT_WORDBREAK;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    if (style & SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, kControlDisabledText);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd));
    DrawTextW(dc, rec->text.c_str(), -1, &rc, format);
    SelectObject(dc, oldFont);
  }
}

}  // namespace

LRESULT StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto r = HandleControlMessage(States(), hwnd, message, wParam, lParam, [&] { Paint(hwnd); }))
    return *r;
  switch (message) {
    case WM_NCHITTEST:
      if (!(StyleOf(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_LBUTTONDOWN:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
      return 0;
    case WM_ENABLE:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case STM_SETICON:
    case STM_SETIMAGE: {
      auto& s = States()[hwnd];
      HANDLE old = s.image;
      s.image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
      s.imageType = message == STM_SETICON ? IMAGE_ICON : static_cast<UINT>(wParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
    case STM_GETIMAGE:
      return reinterpret_cast<LRESULT>(States()[hwnd].image);
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace tv::win
