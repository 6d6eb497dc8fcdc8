// The "ComboBox" and "ComboBoxEx32" classes: one implementation, the extended class adding an
// image list and per-item images and indents. The open list is a top-level popup window of the
// internal class "ComboLBox", owned by the box's top-level window; the box keeps the focus and
// the mouse capture while it is open, so all input goes through the box's window procedure.
#include "platform/win32/controls/ComboBox.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/user/DisplayMonitors.h"
#include "platform/win32/controls/Controls.h"
#include "platform/internal/win32/user/WindowRecord.h"

namespace tv::win {
namespace {

constexpr int kMaxVisibleRows = 8;
constexpr int kTextPad = 8;      // left of the content and between image and text
constexpr int kIndentStep = 10;  // pixels per indent step of an extended item
constexpr int kArrowWidth = 28;
constexpr COLORREF kListBack = RGB(0x24, 0x20, 0x22);
constexpr COLORREF kSelectedRow = RGB(0x3A, 0x33, 0x36);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);

struct ComboItem {
  std::u16string text;
  LPARAM data = 0;
  int image = I_IMAGENONE;
  int selectedImage = I_IMAGENONE;
  int overlay = 0;
  int indent = 0;
};

struct ComboState {
  bool extended = false;
  std::vector<ComboItem> items;
  int sel = -1;
  HIMAGELIST images = nullptr;
  DWORD exStyle = 0;
  int itemHeight = 0;      // 0: from the font and the images
  int droppedWidth = 0;    // 0: the box's width
  // The open list.
  HWND list = nullptr;
  int hot = -1;            // the highlighted row
  int top = 0;             // the first row shown
  int selAtOpen = -1;
  bool tracking = false;   // the left button went down on the box or the list and is held
  bool closing = false;
  bool focus = false;
  bool faceHot = false;
};

std::map<HWND, ComboState>& States() {
  static std::map<HWND, ComboState> states;
  return states;
}

ComboState* StateOf(HWND hwnd) {
  auto it = States().find(hwnd);
  return it == States().end() ? nullptr : &it->second;
}

int Count(const ComboState& s) { return static_cast<int>(s.items.size()); }
bool Valid(const ComboState& s, int index) { return index >= 0 && index < Count(s); }
DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// ---------------------------------------------------------------- measures

int FontHeight(HWND hwnd) {
  const TEXTMETRICW tm = MeasureFont(ControlFont(hwnd), hwnd);
  return tm.tmHeight > 0 ? tm.tmHeight : 16;
}

SIZE ImageSize(const ComboState& s) {
  int cx = 0, cy = 0;
  if (s.extended && s.images) ImageList_GetIconSize(s.images, &cx, &cy);
  return SIZE{cx, cy};
}

int RowHeight(HWND hwnd, const ComboState& s) {
  if (s.itemHeight > 0) return s.itemHeight;
  return std::max(FontHeight(hwnd) + 10, static_cast<int>(ImageSize(s).cy) + 8);
}

int VisibleRows(const ComboState& s) { return std::clamp(Count(s), 1, kMaxVisibleRows); }

int MaxTop(const ComboState& s) { return std::max(0, Count(s) - VisibleRows(s)); }

void KeepRowVisible(ComboState& s, int row) {
  if (row < 0) return;
  if (row < s.top) s.top = row;
  if (row >= s.top + VisibleRows(s)) s.top = row - VisibleRows(s) + 1;
  s.top = std::clamp(s.top, 0, MaxTop(s));
}

// ---------------------------------------------------------------- drawing

void FillSolid(HDC dc, const RECT& rc, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &rc, b);
  DeleteObject(b);
}

// A chevron centred in rc, pointing down (or up).
void Chevron(HDC dc, const RECT& rc, COLORREF colour, bool up) {
  const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
  const int w = 4;
  HPEN pen = CreatePen(PS_SOLID, 2, colour);
  HGDIOBJ op = SelectObject(dc, pen);
  const int d = up ? -1 : 1;
  POINT pts[3] = {{cx - w, cy - d * w / 2}, {cx, cy + d * w / 2}, {cx + w, cy - d * w / 2}};
  Polyline(dc, pts, 3);
  SelectObject(dc, op);
  DeleteObject(pen);
}

// One item's image and text in rc (the face or a row of the list).
void DrawItem(HWND hwnd, HDC dc, const ComboState& s, int index, RECT rc, COLORREF text, bool highlighted) {
  if (!Valid(s, index)) return;
  const ComboItem& item = s.items[static_cast<size_t>(index)];
  int x = rc.left + kTextPad;
  if (s.extended) {
    x += item.indent * kIndentStep;
    const SIZE image = ImageSize(s);
    if (image.cx > 0) {
      const int which = highlighted && item.selectedImage >= 0 ? item.selectedImage : item.image;
      if (which >= 0)
        ImageList_Draw(s.images, which, dc, x, (rc.top + rc.bottom - image.cy) / 2, ILD_TRANSPARENT);
      x += image.cx + kTextPad;
    }
  }
  RECT tr{x, rc.top, rc.right - 4, rc.bottom};
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &tr,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old);
}

void PaintFace(HWND hwnd, const ComboState& s) {
  const PaintScope paint(hwnd);
  HDC dc = paint.dc();
  RECT rc = paint.Client();
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  // The parent's background around the rounded corners, then the field.
  HBRUSH outer = QueryControlColors(hwnd, dc, WM_CTLCOLORSTATIC, kControlBack);
  FillRect(dc, &rc, outer);
  HBRUSH field = QueryControlColors(hwnd, dc, WM_CTLCOLOREDIT, kControlField);
  const COLORREF text = enabled ? GetTextColor(dc) : kControlDisabledText;
  const bool open = s.list != nullptr;
  const COLORREF edge = !enabled ? kControlBorder : (open || s.focus) ? kControlAccent : kControlBorder;
  HBRUSH hot = s.faceHot && enabled && !open ? CreateSolidBrush(kControlFaceHot) : nullptr;
  FillRoundedWithBrush(dc, rc, hot ? hot : field, edge, 6);
  if (hot) DeleteObject(hot);

  RECT arrow{rc.right - kArrowWidth, rc.top + 1, rc.right - 1, rc.bottom - 1};
  if (rc.right - rc.left > 2 * kArrowWidth) {
    HPEN sep = CreatePen(PS_SOLID, 1, kControlBorder);
    HGDIOBJ op = SelectObject(dc, sep);
    MoveToEx(dc, arrow.left, rc.top + 6, nullptr);
    LineTo(dc, arrow.left, rc.bottom - 6);
    SelectObject(dc, op);
    DeleteObject(sep);
  }
  Chevron(dc, arrow, enabled ? (open ? kControlAccent : text) : kControlDisabledText, open);

  RECT content{rc.left, rc.top + 1, arrow.left - 2, rc.bottom - 1};
  IntersectClipRect(dc, content.left, content.top, content.right, content.bottom);
  DrawItem(hwnd, dc, s, s.sel, content, text, false);
}

void PaintList(HWND list) {
  const PaintScope paint(list);
  HDC dc = paint.dc();
  HWND combo = reinterpret_cast<HWND>(GetWindowLongPtrW(list, GWLP_USERDATA));
  ComboState* s = StateOf(combo);
  RECT rc = paint.Client();
  if (!s) {
    FillSolid(dc, rc, kListBack);
    return;
  }
  HBRUSH back = QueryControlColors(combo, dc, WM_CTLCOLORLISTBOX, kListBack);
  const COLORREF text = GetTextColor(dc);
  FillRect(dc, &rc, back);
  const int rowHeight = RowHeight(combo, *s);
  const bool scrolls = Count(*s) > VisibleRows(*s);
  const int right = rc.right - 1 - (scrolls ? 8 : 0);
  for (int row = s->top; row < Count(*s) && row < s->top + VisibleRows(*s); ++row) {
    RECT r{1, 1 + (row - s->top) * rowHeight, right, 1 + (row - s->top + 1) * rowHeight};
    const bool hot = row == s->hot;
    if (hot) {
      RECT band{r.left + 2, r.top + 1, r.right - 2, r.bottom - 1};
      FillRounded(dc, band, kControlAccent, kControlAccent, 4);
    } else if (row == s->sel) {
      RECT band{r.left + 2, r.top + 1, r.right - 2, r.bottom - 1};
      FillRounded(dc, band, kSelectedRow, kSelectedRow, 4);
    }
    DrawItem(combo, dc, *s, row, r, hot ? kWhite : text, hot);
  }
  if (scrolls) {
    const int trackTop = 4, trackBottom = rc.bottom - 4;
    const int track = trackBottom - trackTop;
    const int thumb = std::max(12, track * VisibleRows(*s) / Count(*s));
    const int y = trackTop + (track - thumb) * s->top / std::max(1, MaxTop(*s));
    RECT t{rc.right - 7, y, rc.right - 3, y + thumb};
    FillRounded(dc, t, kControlBorder, kControlBorder, 4);
  }
  HBRUSH edge = CreateSolidBrush(kControlBorder);
  FrameRect(dc, &rc, edge);
  DeleteObject(edge);
}

// ---------------------------------------------------------------- the open list

void RegisterListClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ComboListWindowProc;
    wc.lpszClassName = u"ComboLBox";
    RegisterClassW(&wc);
  });
}

// The list's place on the screen: below the box, or above it when it does not fit below.
RECT ListRect(HWND hwnd, const ComboState& s) {
  RECT box;
  GetWindowRect(hwnd, &box);
  const int width = std::max(static_cast<int>(box.right - box.left), s.droppedWidth);
  const int height = VisibleRows(s) * RowHeight(hwnd, s) + 2;
  RECT r{box.left, box.bottom + 2, box.left + width, box.bottom + 2 + height};
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (GetMonitorInfoW(MonitorFromPoint(POINT{box.left, box.bottom}, MONITOR_DEFAULTTONEAREST), &mi) &&
      r.bottom > mi.rcWork.bottom && box.top - 2 - height >= mi.rcWork.top) {
    r.top = box.top - 2 - height;
    r.bottom = box.top - 2;
  }
  return r;
}

void Notify(HWND hwnd, int code) {
  if (IsWindow(hwnd)) NotifyParent(hwnd, static_cast<UINT>(code));
}

void Open(HWND hwnd) {
  ComboState* s = StateOf(hwnd);
  if (!s || s->list || !IsWindowEnabled(hwnd)) return;
  Notify(hwnd, CBN_DROPDOWN);
  if (!(s = StateOf(hwnd)) || s->list) return;
  RegisterListClass();
  s->hot = s->sel;
  s->selAtOpen = s->sel;
  s->top = 0;
  KeepRowVisible(*s, s->sel);
  const RECT r = ListRect(hwnd, *s);
  HWND list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"ComboLBox", nullptr, WS_POPUP,
                              r.left, r.top, r.right - r.left, r.bottom - r.top, GetAncestor(hwnd, GA_ROOT), nullptr,
                              nullptr, nullptr);
  if (!list || !(s = StateOf(hwnd))) {
    if (list) DestroyWindow(list);
    return;
  }
  SetWindowLongPtrW(list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hwnd));
  s->list = list;
  ShowWindow(list, SW_SHOWNA);
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if ((s = StateOf(hwnd)) && s->list) SetCapture(hwnd);
  Redraw(hwnd);
}

// Closes the list. ok: the highlighted row is chosen (CBN_SELENDOK); else the selection the
// list was opened with comes back (CBN_SELENDCANCEL).
void Close(HWND hwnd, bool ok) {
  ComboState* s = StateOf(hwnd);
  if (!s || !s->list || s->closing) return;
  s->closing = true;
  HWND list = s->list;
  s->list = nullptr;
  s->tracking = false;
  const int before = s->sel;
  const int chosen = ok ? (Valid(*s, s->hot) ? s->hot : s->sel) : s->selAtOpen;
  s->sel = chosen;
  if (GetCapture() == hwnd) ReleaseCapture();
  DestroyWindow(list);
  Redraw(hwnd);
  Notify(hwnd, CBN_CLOSEUP);
  Notify(hwnd, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (chosen != before) Notify(hwnd, CBN_SELCHANGE);
  if ((s = StateOf(hwnd))) s->closing = false;
}

void InvalidateList(const ComboState& s) {
  if (s.list) InvalidateRect(s.list, nullptr, FALSE);
}

// The row of the open list under a point of the box's client area, or -1.
int RowAt(HWND hwnd, const ComboState& s, POINT clientPt) {
  if (!s.list) return -1;
  POINT p = clientPt;
  ClientToScreen(hwnd, &p);
  ScreenToClient(s.list, &p);
  RECT rc;
  GetClientRect(s.list, &rc);
  if (p.x < rc.left || p.x >= rc.right || p.y < rc.top + 1 || p.y >= rc.bottom - 1) return -1;
  const int row = s.top + (p.y - 1) / RowHeight(hwnd, s);
  return row < Count(s) && row < s.top + VisibleRows(s) ? row : -1;
}

bool OverList(HWND hwnd, const ComboState& s, POINT clientPt) {
  if (!s.list) return false;
  POINT p = clientPt;
  ClientToScreen(hwnd, &p);
  RECT r;
  GetWindowRect(s.list, &r);
  return PtInRect(&r, p) != FALSE;
}

bool OverFace(HWND hwnd, POINT clientPt) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return PtInRect(&rc, clientPt) != FALSE;
}

// Moves the selection (closed) or the highlighted row and the selection (open) to index.
void SelectByKey(HWND hwnd, int index) {
  ComboState* s = StateOf(hwnd);
  if (!s || Count(*s) == 0) return;
  index = std::clamp(index, 0, Count(*s) - 1);
  if (s->list) {
    s->hot = index;
    KeepRowVisible(*s, index);
    InvalidateList(*s);
  }
  if (index == s->sel) return;
  s->sel = index;
  Redraw(hwnd);
  Notify(hwnd, CBN_SELCHANGE);
}

// ---------------------------------------------------------------- items

int InsertItem(HWND hwnd, ComboState& s, int index, ComboItem item) {
  if (index < 0 || index > Count(s)) index = Count(s);
  s.items.insert(s.items.begin() + index, std::move(item));
  if (s.sel >= index) ++s.sel;
  if (s.list) {
    if (s.hot >= index) ++s.hot;
    const RECT r = ListRect(hwnd, s);
    MoveWindow(s.list, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    InvalidateList(s);
  }
  Redraw(hwnd);
  return index;
}

int AddSorted(HWND hwnd, ComboState& s, std::u16string text) {
  auto lower = [](std::u16string t) {
    for (auto& c : t)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return t;
  };
  int index = Count(s);
  if (StyleOf(hwnd) & CBS_SORT) {
    const std::u16string key = lower(text);
    index = 0;
    while (index < Count(s) && lower(s.items[static_cast<size_t>(index)].text) <= key) ++index;
  }
  ComboItem item;
  item.text = std::move(text);
  return InsertItem(hwnd, s, index, std::move(item));
}

LRESULT DeleteItem(HWND hwnd, ComboState& s, int index) {
  if (!Valid(s, index)) return CB_ERR;
  s.items.erase(s.items.begin() + index);
  if (s.sel == index) s.sel = -1;
  else if (s.sel > index) --s.sel;
  if (s.list) {
    if (s.hot == index) s.hot = -1;
    else if (s.hot > index) --s.hot;
    s.top = std::clamp(s.top, 0, MaxTop(s));
    const RECT r = ListRect(hwnd, s);
    MoveWindow(s.list, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    InvalidateList(s);
  }
  Redraw(hwnd);
  return Count(s);
}

int FindItem(const ComboState& s, int after, const std::u16string& text, bool exact) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  auto matches = [&](const std::u16string& t) {
    if (exact ? t.size() != text.size() : t.size() < text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
      if (lower(t[i]) != lower(text[i])) return false;
    return true;
  };
  const int n = Count(s);
  if (n == 0) return CB_ERR;
  const int start = after < -1 || after >= n ? -1 : after;
  for (int k = 1; k <= n; ++k) {
    const int i = (start + k) % n;
    if (matches(s.items[static_cast<size_t>(i)].text)) return i;
  }
  return CB_ERR;
}

std::u16string TextArg(LPARAM lParam) {
  auto* text = reinterpret_cast<LPCWSTR>(lParam);
  return text ? std::u16string(text) : std::u16string();
}

LRESULT CopyText(const std::u16string& text, WPARAM room, LPARAM buffer) {
  auto* out = reinterpret_cast<LPWSTR>(buffer);
  if (!out || room == 0) return 0;
  const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(room) - 1);
  std::copy_n(text.data(), n, out);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

// CBEM_INSERTITEM / CBEM_SETITEM: the fields the mask names.
void ApplyExItem(ComboItem& item, const COMBOBOXEXITEMW& in) {
  if (in.mask & CBEIF_TEXT) item.text = in.pszText ? std::u16string(in.pszText) : std::u16string();
  if (in.mask & CBEIF_IMAGE) item.image = in.iImage;
  if (in.mask & CBEIF_SELECTEDIMAGE) item.selectedImage = in.iSelectedImage;
  if (in.mask & CBEIF_OVERLAY) item.overlay = in.iOverlay;
  if (in.mask & CBEIF_INDENT) item.indent = std::max(0, in.iIndent);
  if (in.mask & CBEIF_LPARAM) item.data = in.lParam;
}

// ---------------------------------------------------------------- the window procedure

LRESULT KeyDown(HWND hwnd, ComboState& s, WPARAM key, bool alt) {
  const bool open = s.list != nullptr;
  const int current = open && Valid(s, s.hot) ? s.hot : s.sel;
  const int page = VisibleRows(s) - 1;
  switch (key) {
    case VK_F4:
      if (alt) return 0;
      open ? Close(hwnd, true) : Open(hwnd);
      return 0;
    case VK_UP:
    case VK_DOWN:
      if (alt) {
        open ? Close(hwnd, true) : Open(hwnd);
        return 0;
      }
      SelectByKey(hwnd, current < 0 ? 0 : current + (key == VK_UP ? -1 : 1));
      return 0;
    case VK_LEFT:
      SelectByKey(hwnd, current < 0 ? 0 : current - 1);
      return 0;
    case VK_RIGHT:
      SelectByKey(hwnd, current < 0 ? 0 : current + 1);
      return 0;
    case VK_HOME:
      SelectByKey(hwnd, 0);
      return 0;
    case VK_END:
      SelectByKey(hwnd, Count(s) - 1);
      return 0;
    case VK_PRIOR:
      SelectByKey(hwnd, current < 0 ? 0 : current - std::max(1, page));
      return 0;
    case VK_NEXT:
      SelectByKey(hwnd, current < 0 ? 0 : current + std::max(1, page));
      return 0;
    case VK_RETURN:
      if (open) Close(hwnd, true);
      return 0;
    case VK_ESCAPE:
      if (open) Close(hwnd, false);
      return 0;
    default:
      return alt ? DefWindowProcW(hwnd, WM_SYSKEYDOWN, key, 0) : 0;
  }
}

int IndexArg(WPARAM wParam) { return static_cast<int>(static_cast<INT_PTR>(wParam)); }

// Highlights a row of the open list under the mouse.
void HighlightRow(ComboState& s, int row) {
  if (row < 0 || row == s.hot) return;
  s.hot = row;
  InvalidateList(s);
}

// ---- the box's window: lifetime, focus, enabling and font

LRESULT DialogCode(const ComboState& s, LPARAM lParam) {
  UINT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  auto* msg = reinterpret_cast<const MSG*>(lParam);
  if (s.list && msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
    code |= DLGC_WANTMESSAGE;
  return code;
}

// The box is going away: the list goes with it, without notifications.
void DestroyList(HWND hwnd, ComboState& s) {
  if (!s.list) return;
  HWND list = s.list;
  s.list = nullptr;
  if (GetCapture() == hwnd) ReleaseCapture();
  DestroyWindow(list);
}

std::optional<LRESULT> WindowMessage(HWND hwnd, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      DestroyList(hwnd, s);
      return 0;
    case WM_GETDLGCODE:
      return DialogCode(s, lParam);
    case WM_SETFOCUS:
      s.focus = true;
      Redraw(hwnd);
      Notify(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s.focus = false;
      Close(hwnd, false);
      Redraw(hwnd);
      Notify(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      if (!wParam) Close(hwnd, false);
      Redraw(hwnd);
      return 0;
    case WM_SHOWWINDOW:
      if (!wParam) Close(hwnd, false);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CAPTURECHANGED:
      if (s.list && reinterpret_cast<HWND>(lParam) != hwnd) Close(hwnd, false);
      return 0;
    case WM_SETFONT:
      DefWindowProcW(hwnd, message, wParam, lParam);
      Redraw(hwnd);
      return 0;
    default:
      return std::nullopt;
  }
}

// ---- mouse

// The left button on the closed box focuses and opens it; on the open list it highlights the
// row under it; anywhere else it closes the list without choosing.
void ButtonDown(HWND hwnd, ComboState& s, POINT pt) {
  if (!s.list) {
    if (GetFocus() != hwnd) SetFocus(hwnd);
    if (!StateOf(hwnd)) return;
    Open(hwnd);
    if (ComboState* now = StateOf(hwnd); now && now->list) now->tracking = true;
    return;
  }
  if (OverList(hwnd, s, pt)) {
    s.tracking = true;
    HighlightRow(s, RowAt(hwnd, s, pt));
    return;
  }
  // On the box or anywhere else: closes without choosing.
  Close(hwnd, false);
}

void MouseMove(HWND hwnd, ComboState& s, POINT pt) {
  if (s.list) {
    HighlightRow(s, RowAt(hwnd, s, pt));
    return;
  }
  const bool over = OverFace(hwnd, pt);
  if (over == s.faceHot) return;
  s.faceHot = over;
  Redraw(hwnd);
  if (over) {
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
    TrackMouseEvent(&tme);
  }
}

// Releasing the button that went down on the box or the list over a row chooses that row.
void ButtonUp(HWND hwnd, ComboState& s, POINT pt) {
  if (!s.list) return;
  const bool wasTracking = s.tracking;
  s.tracking = false;
  const int row = RowAt(hwnd, s, pt);
  if (wasTracking && row >= 0) {
    s.hot = row;
    Close(hwnd, true);
  }
}

void MouseWheel(HWND hwnd, ComboState& s, WPARAM wParam) {
  const int notches = -static_cast<SHORT>(HIWORD(wParam)) / 120;
  if (notches == 0) return;
  if (s.list) {
    s.top = std::clamp(s.top + notches, 0, MaxTop(s));
    InvalidateList(s);
  } else if (s.focus) {
    SelectByKey(hwnd, s.sel < 0 ? 0 : s.sel + notches);
  }
}

std::optional<LRESULT> MouseMessage(HWND hwnd, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      ButtonDown(hwnd, s, pt);
      return 0;
    case WM_MOUSEMOVE:
      MouseMove(hwnd, s, pt);
      return 0;
    case WM_MOUSELEAVE:
      if (s.faceHot) {
        s.faceHot = false;
        Redraw(hwnd);
      }
      return 0;
    case WM_LBUTTONUP:
      ButtonUp(hwnd, s, pt);
      return 0;
    case WM_MOUSEWHEEL:
      MouseWheel(hwnd, s, wParam);
      return 0;
    default:
      return std::nullopt;
  }
}

// ---- keys and text

// A typed character selects the next item that starts with it.
void TypeAhead(HWND hwnd, const ComboState& s, WPARAM wParam) {
  const auto c = static_cast<char16_t>(wParam);
  if (c < 0x20) return;
  const int found = FindItem(s, s.list && Valid(s, s.hot) ? s.hot : s.sel, std::u16string(1, c), false);
  if (found >= 0) SelectByKey(hwnd, found);
}

std::optional<LRESULT> KeyMessage(HWND hwnd, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      return KeyDown(hwnd, s, wParam, false);
    case WM_SYSKEYDOWN:
      if (wParam == VK_UP || wParam == VK_DOWN) return KeyDown(hwnd, s, wParam, true);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CHAR:
      TypeAhead(hwnd, s, wParam);
      return 0;
    default:
      return std::nullopt;
  }
}

// The window text is the selected item's.
std::optional<LRESULT> TextMessage(HWND hwnd, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETTEXTLENGTH:
      return Valid(s, s.sel) ? static_cast<LRESULT>(s.items[static_cast<size_t>(s.sel)].text.size()) : 0;
    case WM_GETTEXT:
      return CopyText(Valid(s, s.sel) ? s.items[static_cast<size_t>(s.sel)].text : std::u16string(), wParam, lParam);
    case WM_SETTEXT: {
      const int found = FindItem(s, -1, TextArg(lParam), true);
      if (found < 0) return CB_ERR;
      s.sel = found;
      Redraw(hwnd);
      return TRUE;
    }
    default:
      return std::nullopt;
  }
}

// ---- CB_* items

LRESULT InsertString(HWND hwnd, ComboState& s, int index, LPARAM lParam) {
  if (index > Count(s)) return CB_ERR;
  ComboItem item;
  item.text = TextArg(lParam);
  return InsertItem(hwnd, s, index, std::move(item));
}

LRESULT ResetContent(HWND hwnd) {
  Close(hwnd, false);
  ComboState* s = StateOf(hwnd);
  if (!s) return CB_OKAY;
  s->items.clear();
  s->sel = -1;
  Redraw(hwnd);
  return CB_OKAY;
}

LRESULT GetItemText(const ComboState& s, int index, LPARAM lParam) {
  if (!Valid(s, index) || !lParam) return CB_ERR;
  const std::u16string& t = s.items[static_cast<size_t>(index)].text;
  auto* out = reinterpret_cast<LPWSTR>(lParam);
  std::copy(t.begin(), t.end(), out);
  out[t.size()] = 0;
  return static_cast<LRESULT>(t.size());
}

LRESULT SetItemData(ComboState& s, int index, LPARAM lParam) {
  if (!Valid(s, index)) return CB_ERR;
  s.items[static_cast<size_t>(index)].data = lParam;
  return TRUE;
}

std::optional<LRESULT> ItemMessage(HWND hwnd, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  const int index = IndexArg(wParam);
  switch (message) {
    case CB_ADDSTRING:
      return AddSorted(hwnd, s, TextArg(lParam));
    case CB_INSERTSTRING:
      return InsertString(hwnd, s, index, lParam);
    case CB_DELETESTRING:
      return DeleteItem(hwnd, s, index);
    case CB_RESETCONTENT:
      return ResetContent(hwnd);
    case CB_GETCOUNT:
      return Count(s);
    case CB_GETLBTEXT:
      return GetItemText(s, index, lParam);
    case CB_GETLBTEXTLEN:
      return Valid(s, index) ? static_cast<LRESULT>(s.items[static_cast<size_t>(index)].text.size()) : CB_ERR;
    case CB_GETITEMDATA:
      return Valid(s, index) ? s.items[static_cast<size_t>(index)].data : CB_ERR;
    case CB_SETITEMDATA:
      return SetItemData(s, index, lParam);
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      return FindItem(s, index, TextArg(lParam), message == CB_FINDSTRINGEXACT);
    default:
      return std::nullopt;
  }
}

// ---- CB_* selection

LRESULT SetCurSel(HWND hwnd, ComboState& s, int index) {
  s.sel = Valid(s, index) ? index : -1;
  if (s.list) {
    s.hot = s.sel;
    KeepRowVisible(s, s.sel);
    InvalidateList(s);
  }
  Redraw(hwnd);
  return Valid(s, index) ? index : CB_ERR;
}

LRESULT SelectString(HWND hwnd, ComboState& s, int after, LPARAM lParam) {
  const int found = FindItem(s, after, TextArg(lParam), false);
  if (found < 0) return CB_ERR;
  s.sel = found;
  Redraw(hwnd);
  return found;
}

std::optional<LRESULT> SelectionMessage(HWND hwnd, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CB_GETCURSEL:
      return s.sel;
    case CB_SETCURSEL:
      return SetCurSel(hwnd, s, IndexArg(wParam));
    case CB_SELECTSTRING:
      return SelectString(hwnd, s, IndexArg(wParam), lParam);
    default:
      return std::nullopt;
  }
}

// ---- CB_* the drop-down list and the sizes

// The open list is as wide as the box, or as the dropped width when that is wider.
LRESULT DroppedWidth(HWND hwnd, const ComboState& s) {
  RECT rc;
  GetWindowRect(hwnd, &rc);
  return std::max<LRESULT>(s.droppedWidth, rc.right - rc.left);
}

LRESULT DroppedControlRect(HWND hwnd, const ComboState& s, LPARAM lParam) {
  auto* out = reinterpret_cast<RECT*>(lParam);
  if (!out) return CB_ERR;
  *out = ListRect(hwnd, s);
  return TRUE;
}

LRESULT SetItemHeight(HWND hwnd, ComboState& s, WPARAM wParam, LPARAM lParam) {
  if (static_cast<int>(lParam) <= 0 || static_cast<int>(lParam) > 255) return CB_ERR;
  if (static_cast<INT_PTR>(wParam) != -1) s.itemHeight = static_cast<int>(lParam);
  Redraw(hwnd);
  return CB_OKAY;
}

// -1: the height of the box itself; else the height of a row of the list.
LRESULT GetItemHeight(HWND hwnd, const ComboState& s, WPARAM wParam) {
  if (static_cast<INT_PTR>(wParam) == -1) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return rc.bottom;
  }
  return RowHeight(hwnd, s);
}

std::optional<LRESULT> DropDownMessage(HWND hwnd, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CB_SHOWDROPDOWN:
      if (wParam) Open(hwnd);
      else Close(hwnd, true);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s.list ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT:
      return DroppedControlRect(hwnd, s, lParam);
    case CB_SETITEMHEIGHT:
      return SetItemHeight(hwnd, s, wParam, lParam);
    case CB_GETITEMHEIGHT:
      return GetItemHeight(hwnd, s, wParam);
    case CB_SETDROPPEDWIDTH:
      s.droppedWidth = static_cast<int>(wParam);
      return DroppedWidth(hwnd, s);
    case CB_GETDROPPEDWIDTH:
      return DroppedWidth(hwnd, s);
    default:
      return std::nullopt;
  }
}

// ---- CBEM_* (the extended box only)

LRESULT InsertExItem(HWND hwnd, ComboState& s, const COMBOBOXEXITEMW* in) {
  if (!in) return -1;
  ComboItem item;
  ApplyExItem(item, *in);
  const int index = in->iItem < 0 ? Count(s) : static_cast<int>(in->iItem);
  if (index > Count(s)) return -1;
  return InsertItem(hwnd, s, index, std::move(item));
}

LRESULT SetExItem(HWND hwnd, ComboState& s, const COMBOBOXEXITEMW* in) {
  if (!in) return FALSE;
  const int index = in->iItem == -1 ? s.sel : static_cast<int>(in->iItem);
  if (!Valid(s, index)) return FALSE;
  ApplyExItem(s.items[static_cast<size_t>(index)], *in);
  Redraw(hwnd);
  InvalidateList(s);
  return TRUE;
}

LRESULT GetExItem(const ComboState& s, COMBOBOXEXITEMW* out) {
  if (!out) return FALSE;
  const int index = out->iItem == -1 ? s.sel : static_cast<int>(out->iItem);
  if (!Valid(s, index)) return FALSE;
  const ComboItem& item = s.items[static_cast<size_t>(index)];
  if (out->mask & CBEIF_TEXT) {
    if (!out->pszText || out->cchTextMax <= 0) return FALSE;
    CopyText(item.text, static_cast<WPARAM>(out->cchTextMax), reinterpret_cast<LPARAM>(out->pszText));
  }
  if (out->mask & CBEIF_IMAGE) out->iImage = item.image;
  if (out->mask & CBEIF_SELECTEDIMAGE) out->iSelectedImage = item.selectedImage;
  if (out->mask & CBEIF_OVERLAY) out->iOverlay = item.overlay;
  if (out->mask & CBEIF_INDENT) out->iIndent = item.indent;
  if (out->mask & CBEIF_LPARAM) out->lParam = item.data;
  return TRUE;
}

LRESULT SetImageList(HWND hwnd, ComboState& s, LPARAM lParam) {
  HIMAGELIST old = s.images;
  s.images = reinterpret_cast<HIMAGELIST>(lParam);
  Redraw(hwnd);
  InvalidateList(s);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT SetExStyle(ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  const DWORD old = s.exStyle;
  const DWORD mask = message == CBEM_SETEXTENDEDSTYLE && wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
  s.exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
  return old;
}

std::optional<LRESULT> ExtendedMessage(HWND hwnd, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CBEM_INSERTITEMW:
      return InsertExItem(hwnd, s, reinterpret_cast<const COMBOBOXEXITEMW*>(lParam));
    case CBEM_SETITEMW:
      return SetExItem(hwnd, s, reinterpret_cast<const COMBOBOXEXITEMW*>(lParam));
    case CBEM_GETITEMW:
      return GetExItem(s, reinterpret_cast<COMBOBOXEXITEMW*>(lParam));
    case CBEM_SETIMAGELIST:
      return SetImageList(hwnd, s, lParam);
    case CBEM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(s.images);
    case CBEM_GETCOMBOCONTROL:
      return reinterpret_cast<LRESULT>(hwnd);
    case CBEM_GETEDITCONTROL:
      return 0;
    case CBEM_SETEXSTYLE:
    case CBEM_SETEXTENDEDSTYLE:
      return SetExStyle(s, message, wParam, lParam);
    case CBEM_GETEXTENDEDSTYLE:
      return s.exStyle;
    default:
      return std::nullopt;
  }
}

// ---- the dispatcher

LRESULT ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool extended) {
  if (message == WM_CREATE) {
    States()[hwnd] = ComboState{};
    States()[hwnd].extended = extended;
    return 0;
  }
  ComboState* s = StateOf(hwnd);
  if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (auto r = HandleControlMessage(States(), hwnd, message, wParam, lParam, [&] { PaintFace(hwnd, *s); })) return *r;
  if (auto r = WindowMessage(hwnd, *s, message, wParam, lParam)) return *r;
  if (auto r = MouseMessage(hwnd, *s, message, wParam, lParam)) return *r;
  if (auto r = KeyMessage(hwnd, *s, message, wParam, lParam)) return *r;
  if (auto r = TextMessage(hwnd, *s, message, wParam, lParam)) return *r;
  if (auto r = ItemMessage(hwnd, *s, message, wParam, lParam)) return *r;
  if (auto r = SelectionMessage(hwnd, *s, message, wParam, lParam)) return *r;
  if (auto r = DropDownMessage(hwnd, *s, message, wParam, lParam)) return *r;
  if (extended) {
    if (auto r = ExtendedMessage(hwnd, *s, message, wParam, lParam)) return *r;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

LRESULT ComboBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ComboProc(hwnd, message, wParam, lParam, false);
}

LRESULT ComboBoxExWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ComboProc(hwnd, message, wParam, lParam, true);
}

LRESULT ComboListWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto r = HandleControlPaint(message, [&] { PaintList(hwnd); })) return *r;
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_MOUSEWHEEL: {
      // Keys that reach the list's own window belong to its box.
      HWND combo = reinterpret_cast<HWND>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      if (IsWindow(combo)) return SendMessageW(combo, message, wParam, lParam);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

HWND ComboDropDownWindow(HWND combo) {
  ComboState* s = StateOf(combo);
  return s ? s->list : nullptr;
}

}  // namespace tv::win
