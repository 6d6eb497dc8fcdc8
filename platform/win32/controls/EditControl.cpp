// The "Edit" class: a single-line text field (multi-line edits show their text wrapped) with
// caret, selection by mouse and keyboard, the clipboard, a length limit in UTF-16 units,
// digits-only, read-only and centred or right-aligned text. The text is the window's text,
// so WM_SETTEXT/WM_GETTEXT work from any thread through SendMessage. Characters come as WM_CHAR
// in UTF-16 units: a high surrogate waits for its low half, so a pair goes in whole or not at
// all. An input method's string being composed is shown underlined at the caret
// (InputMethod.h) and becomes text only when committed (as WM_CHAR).
#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <map>
#include <optional>

#include "platform/win32/controls/Controls.h"
#include "platform/win32/user/InputMethod.h"
#include "platform/internal/win32/user/WindowRecord.h"

namespace tv::win {
namespace {

constexpr int kPad = 4;

struct EditState {
  int anchor = 0;
  int caret = 0;
  int limit = 0x7FFFFFFE;
  int scroll = 0;  // pixels of text scrolled out to the left
  bool modified = false;
  bool focus = false;
  bool selecting = false;
  char16_t pendingHigh = 0;      // a high surrogate waiting for its low half
  std::u16string composition;    // what an input method is composing (not yet text)
  int compositionCursor = 0;     // the cursor within it
};

std::map<HWND, EditState>& States() {
  static std::map<HWND, EditState> states;
  return states;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
std::u16string& TextOf(HWND hwnd) { return FindWindowRecord(hwnd)->text; }
bool HasFrame(HWND hwnd) {
  return (StyleOf(hwnd) & WS_BORDER) || (GetWindowLongW(hwnd, GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
}
int Inset(HWND hwnd) { return kPad + (HasFrame(hwnd) ? 1 : 0); }

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// The text as shown (bullets for a password).
std::u16string Shown(HWND hwnd) {
  std::u16string t = TextOf(hwnd);
  if (StyleOf(hwnd) & ES_PASSWORD) std::fill(t.begin(), t.end(), u'\u2022');
  return t;
}

// The text as shown with what is being composed in place of the selection, and where the
// caret is in it.
std::u16string Displayed(HWND hwnd, const EditState& s, int* caret) {
  std::u16string shown = Shown(hwnd);
  if (s.composition.empty()) {
    if (caret) *caret = s.caret;
    return shown;
  }
  const int from = std::min(s.anchor, s.caret), to = std::max(s.anchor, s.caret);
  shown.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), s.composition);
  if (caret) *caret = from + std::clamp(s.compositionCursor, 0, static_cast<int>(s.composition.size()));
  return shown;
}

int WidthOf(HWND hwnd, const std::u16string& text, int count) {
  if (count <= 0) return 0;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), count, &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return size.cx;
}

// Where the text starts (client x, before scrolling) for its alignment.
int TextOrigin(HWND hwnd, int textWidth) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  const int inset = Inset(hwnd);
  const int room = rc.right - 2 * inset;
  if (textWidth >= room) return inset;
  const DWORD style = StyleOf(hwnd);
  if (style & ES_CENTER) return inset + (room - textWidth) / 2;
  if (style & ES_RIGHT) return inset + room - textWidth;
  return inset;
}

void EnsureCaretVisible(HWND hwnd, EditState& s) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  int caret = 0;
  const std::u16string shown = Displayed(hwnd, s, &caret);
  const int inset = Inset(hwnd);
  const int room = std::max(1, static_cast<int>(rc.right) - 2 * inset);
  const int total = WidthOf(hwnd, shown, static_cast<int>(shown.size()));
  const int x = WidthOf(hwnd, shown, caret);
  if (total <= room) {
    s.scroll = 0;
    return;
  }
  if (x - s.scroll > room) s.scroll = x - room;
  if (x < s.scroll) s.scroll = std::max(0, x - room / 3);
  s.scroll = std::clamp(s.scroll, 0, std::max(0, total - room));
}

int PositionAt(HWND hwnd, const EditState& s, int clientX) {
  const std::u16string shown = Shown(hwnd);
  const int total = WidthOf(hwnd, shown, static_cast<int>(shown.size()));
  const int x = clientX - TextOrigin(hwnd, total) + s.scroll;
  int best = 0, bestDist = x < 0 ? -x : x;
  for (int i = 1; i <= static_cast<int>(shown.size()); ++i) {
    if (i < static_cast<int>(shown.size()) && IsLowSurrogate(shown[static_cast<size_t>(i)])) continue;
    const int d = std::abs(WidthOf(hwnd, shown, i) - x);
    if (d < bestDist) {
      best = i;
      bestDist = d;
    }
  }
  return best;
}

void Changed(HWND hwnd, EditState& s) {
  s.modified = true;
  EnsureCaretVisible(hwnd, s);
  InvalidateRect(hwnd, nullptr, FALSE);
  if (s.focus) UpdateInputMethod();
  NotifyParent(hwnd, EN_UPDATE);
  if (IsWindow(hwnd)) NotifyParent(hwnd, EN_CHANGE);
}

// Replaces the selection with text, within the limit (cut at a whole character) and the
// style's rules. Returns whether the text changed.
bool ReplaceSelection(HWND hwnd, std::u16string insert, bool notify) {
  auto& s = States()[hwnd];
  std::u16string& text = TextOf(hwnd);
  const DWORD style = StyleOf(hwnd);
  if (!(style & ES_MULTILINE)) {
    const auto br = insert.find_first_of(u"\r\n");
    if (br != std::u16string::npos) insert.resize(br);
  }
  if (style & ES_NUMBER)
    insert.erase(std::remove_if(insert.begin(), insert.end(), [](char16_t c) { return c < u'0' || c > u'9'; }),
                 insert.end());
  for (auto& c : insert) {
    if ((style & ES_UPPERCASE) && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    if ((style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  const int from = std::min(s.anchor, s.caret), to = std::max(s.anchor, s.caret);
  const int kept = static_cast<int>(text.size()) - (to - from);
  const int room = std::max(0, s.limit - kept);
  bool cut = false;
  if (static_cast<int>(insert.size()) > room) {
    insert.resize(static_cast<size_t>(room));
    if (!insert.empty() && IsHighSurrogate(insert.back())) insert.pop_back();
    cut = true;
  }
  if (!(style & (ES_AUTOHSCROLL | ES_MULTILINE)) && !insert.empty()) {
    // Without horizontal scrolling the text must fit the field.
    std::u16string next = text.substr(0, static_cast<size_t>(from)) + insert + text.substr(static_cast<size_t>(to));
    if (style & ES_PASSWORD) std::fill(next.begin(), next.end(), u'\u2022');
    RECT rc;
    GetClientRect(hwnd, &rc);
    while (!insert.empty() && WidthOf(hwnd, next, static_cast<int>(next.size())) > rc.right - 2 * Inset(hwnd)) {
      const size_t drop = insert.size() >= 2 && IsLowSurrogate(insert.back()) ? 2 : 1;
      insert.resize(insert.size() - drop);
      next.erase(static_cast<size_t>(from) + insert.size(), drop);
      cut = true;
    }
  }
  if (cut) NotifyParent(hwnd, EN_MAXTEXT);
  if (!IsWindow(hwnd)) return false;
  if (insert.empty() && from == to) return false;
  text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), insert);
  s.anchor = s.caret = from + static_cast<int>(insert.size());
  if (notify) Changed(hwnd, s);
  else InvalidateRect(hwnd, nullptr, FALSE);
  return true;
}

std::u16string Selected(HWND hwnd, const EditState& s) {
  const int from = std::min(s.anchor, s.caret), to = std::max(s.anchor, s.caret);
  return TextOf(hwnd).substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

void Copy(HWND hwnd, const EditState& s) {
  if (StyleOf(hwnd) & ES_PASSWORD) return;
  const std::u16string sel = Selected(hwnd, s);
  if (sel.empty()) return;
  if (QClipboard* cb = QGuiApplication::clipboard())
    cb->setText(QString::fromUtf16(sel.data(), static_cast<qsizetype>(sel.size())));
}

bool ReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }

void Paste(HWND hwnd) {
  if (ReadOnly(hwnd)) return;
  QClipboard* cb = QGuiApplication::clipboard();
  if (!cb) return;
  const QString t = cb->text();
  ReplaceSelection(hwnd, std::u16string(reinterpret_cast<const char16_t*>(t.utf16()), static_cast<size_t>(t.size())),
                   true);
}

void MoveCaret(HWND hwnd, EditState& s, int to, bool extend) {
  const int n = static_cast<int>(TextOf(hwnd).size());
  to = std::clamp(to, 0, n);
  if (to > 0 && to < n && IsLowSurrogate(TextOf(hwnd)[static_cast<size_t>(to)])) to += to > s.caret ? 1 : -1;
  s.caret = to;
  if (!extend) s.anchor = to;
  EnsureCaretVisible(hwnd, s);
  InvalidateRect(hwnd, nullptr, FALSE);
  if (s.focus) UpdateInputMethod();
}

int WordStep(const std::u16string& t, int from, int dir) {
  int i = from;
  const int n = static_cast<int>(t.size());
  auto space = [&](int k) { return t[static_cast<size_t>(k)] == u' '; };
  if (dir < 0) {
    while (i > 0 && space(i - 1)) --i;
    while (i > 0 && !space(i - 1)) --i;
  } else {
    while (i < n && !space(i)) ++i;
    while (i < n && space(i)) ++i;
  }
  return i;
}

void Paint(HWND hwnd) {
  const PaintScope paint(hwnd);
  HDC dc = paint.dc();
  RECT rc = paint.Client();
  auto& s = States()[hwnd];
  const bool plain = ReadOnly(hwnd) || !IsWindowEnabled(hwnd);
  HBRUSH back = QueryControlColors(hwnd, dc, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                   plain ? kControlBack : kControlField);
  const COLORREF textColor = GetTextColor(dc);
  FillRect(dc, &rc, back);
  if (HasFrame(hwnd)) {
    HBRUSH edge = CreateSolidBrush(s.focus && !plain ? kControlAccent : kControlBorder);
    FrameRect(dc, &rc, edge);
    DeleteObject(edge);
  }
  const int inset = Inset(hwnd);
  RECT inner{rc.left + inset, rc.top + (HasFrame(hwnd) ? 1 : 0), rc.right - inset, rc.bottom - (HasFrame(hwnd) ? 1 : 0)};
  IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, IsWindowEnabled(hwnd) ? textColor : kControlDisabledText);
  int displayCaret = 0;
  const std::u16string shown = Displayed(hwnd, s, &displayCaret);
  const bool composing = !s.composition.empty();
  if (StyleOf(hwnd) & ES_MULTILINE) {
    RECT r{inner.left, inner.top + 2, inner.right, inner.bottom};
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &r, DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
  } else {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const int total = WidthOf(hwnd, shown, static_cast<int>(shown.size()));
    const int x0 = TextOrigin(hwnd, total) - s.scroll;
    const int y = (rc.bottom - tm.tmHeight) / 2;
    const int from = std::min(s.anchor, s.caret), to = composing ? from : std::max(s.anchor, s.caret);
    if (from != to && (s.focus || (StyleOf(hwnd) & ES_NOHIDESEL))) {
      RECT sel{x0 + WidthOf(hwnd, shown, from), y, x0 + WidthOf(hwnd, shown, to), y + tm.tmHeight};
      HBRUSH hi = CreateSolidBrush(s.focus ? kControlAccent : kControlBorder);
      FillRect(dc, &sel, hi);
      DeleteObject(hi);
    }
    TextOutW(dc, x0, y, shown.c_str(), static_cast<int>(shown.size()));
    if (from != to && s.focus) {
      SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
      const int sx = x0 + WidthOf(hwnd, shown, from);
      TextOutW(dc, sx, y, shown.c_str() + from, to - from);
    }
    if (composing) {
      // What is being composed: underlined where it stands.
      const int left = x0 + WidthOf(hwnd, shown, from);
      const int right = x0 + WidthOf(hwnd, shown, from + static_cast<int>(s.composition.size()));
      RECT line{left, y + tm.tmHeight - 1, right, y + tm.tmHeight + 1};
      HBRUSH ub = CreateSolidBrush(textColor);
      FillRect(dc, &line, ub);
      DeleteObject(ub);
    }
    if (s.focus && !ReadOnly(hwnd)) {
      const int cx = x0 + WidthOf(hwnd, shown, displayCaret);
      RECT caret{cx, y, cx + 1, y + tm.tmHeight};
      HBRUSH cb = CreateSolidBrush(textColor);
      FillRect(dc, &caret, cb);
      DeleteObject(cb);
    }
  }
  SelectObject(dc, oldFont);
}

// Cuts the selection to the clipboard unless the field is read-only.
void Cut(HWND hwnd, EditState& s) {
  if (ReadOnly(hwnd)) return;
  Copy(hwnd, s);
  ReplaceSelection(hwnd, u"", true);
}

// ---------------------------------------------------------------- messages

void NewText(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DefWindowProcW(hwnd, message, wParam, lParam);
  auto& s = States()[hwnd];
  s.anchor = s.caret = 0;
  s.scroll = 0;
  s.modified = false;
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyParent(hwnd, EN_UPDATE);
  if (IsWindow(hwnd)) NotifyParent(hwnd, EN_CHANGE);
}

void SetFocused(HWND hwnd) {
  auto& s = States()[hwnd];
  s.focus = true;
  EnsureCaretVisible(hwnd, s);
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyParent(hwnd, EN_SETFOCUS);
}

void LostFocus(HWND hwnd) {
  auto& s = States()[hwnd];
  s.focus = false;
  s.selecting = false;
  s.pendingHigh = 0;
  s.composition.clear();
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyParent(hwnd, EN_KILLFOCUS);
}

// The text, focus and enabling.
std::optional<LRESULT> WindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT:
      NewText(hwnd, message, wParam, lParam);
      return TRUE;
    case WM_SETFOCUS:
      SetFocused(hwnd);
      return 0;
    case WM_KILLFOCUS:
      LostFocus(hwnd);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    default:
      return std::nullopt;
  }
}

void ButtonDown(HWND hwnd, WPARAM keys, int x) {
  SetFocus(hwnd);
  auto& s = States()[hwnd];
  MoveCaret(hwnd, s, PositionAt(hwnd, s, x), (keys & MK_SHIFT) != 0);
  s.selecting = true;
  SetCapture(hwnd);
}

void ButtonUp(HWND hwnd) {
  auto& s = States()[hwnd];
  if (s.selecting) {
    s.selecting = false;
    ReleaseCapture();
  }
}

// A double click selects the word (up to the spaces) at x.
void SelectWordAt(HWND hwnd, int x) {
  auto& s = States()[hwnd];
  const std::u16string& t = TextOf(hwnd);
  int at = PositionAt(hwnd, s, x);
  int a = at, b = at;
  while (a > 0 && t[static_cast<size_t>(a - 1)] != u' ') --a;
  while (b < static_cast<int>(t.size()) && t[static_cast<size_t>(b)] != u' ') ++b;
  s.anchor = a;
  MoveCaret(hwnd, s, b, true);
}

// Selecting with the mouse.
std::optional<LRESULT> MouseMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      ButtonDown(hwnd, wParam, GET_X_LPARAM(lParam));
      return 0;
    case WM_MOUSEMOVE: {
      auto& s = States()[hwnd];
      if (s.selecting) MoveCaret(hwnd, s, PositionAt(hwnd, s, GET_X_LPARAM(lParam)), true);
      return 0;
    }
    case WM_LBUTTONUP:
      ButtonUp(hwnd);
      return 0;
    case WM_LBUTTONDBLCLK:
      SelectWordAt(hwnd, GET_X_LPARAM(lParam));
      return 0;
    case WM_CAPTURECHANGED: {
      auto it = States().find(hwnd);
      if (it != States().end()) it->second.selecting = false;
      return 0;
    }
    default:
      return std::nullopt;
  }
}

// Left or right (dir -1 or 1): to that end of the selection, by a character or with Ctrl by a
// word, extending the selection with Shift.
void ArrowKey(HWND hwnd, EditState& s, int dir, bool shift, bool ctrl) {
  const int end = dir < 0 ? std::min(s.anchor, s.caret) : std::max(s.anchor, s.caret);
  if (!shift && s.anchor != s.caret && !ctrl) MoveCaret(hwnd, s, end, false);
  else MoveCaret(hwnd, s, ctrl ? WordStep(TextOf(hwnd), s.caret, dir) : s.caret + dir, shift);
}

// Backspace (dir -1) and Delete (dir 1) remove the selection, or without one the character
// before or after the caret; cut copies what goes to the clipboard first (Shift+Delete).
void Erase(HWND hwnd, EditState& s, int dir, bool cut) {
  if (ReadOnly(hwnd)) return;
  if (s.anchor == s.caret) {
    const bool atEnd = dir < 0 ? s.caret == 0 : s.caret >= static_cast<int>(TextOf(hwnd).size());
    if (atEnd) return;
    MoveCaret(hwnd, s, s.caret + dir, true);
  }
  if (cut) Copy(hwnd, s);
  ReplaceSelection(hwnd, u"", true);
}

LRESULT KeyDown(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  auto& s = States()[hwnd];
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const int n = static_cast<int>(TextOf(hwnd).size());
  switch (wParam) {
    case VK_LEFT:
      ArrowKey(hwnd, s, -1, shift, ctrl);
      return 0;
    case VK_RIGHT:
      ArrowKey(hwnd, s, 1, shift, ctrl);
      return 0;
    case VK_HOME:
      MoveCaret(hwnd, s, 0, shift);
      return 0;
    case VK_END:
      MoveCaret(hwnd, s, n, shift);
      return 0;
    case VK_DELETE:
      Erase(hwnd, s, 1, shift);
      return 0;
    case VK_INSERT:
      if (ctrl) Copy(hwnd, s);
      else if (shift) Paste(hwnd);
      return 0;
    default:
      return DefWindowProcW(hwnd, WM_KEYDOWN, wParam, lParam);
  }
}

// Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X and Backspace; false for any other character.
bool CommandChar(HWND hwnd, EditState& s, char16_t c) {
  switch (c) {
    case 0x01:  // Ctrl+A
      s.anchor = 0;
      MoveCaret(hwnd, s, static_cast<int>(TextOf(hwnd).size()), true);
      return true;
    case 0x03:  // Ctrl+C
      Copy(hwnd, s);
      return true;
    case 0x16:  // Ctrl+V
      Paste(hwnd);
      return true;
    case 0x18:  // Ctrl+X
      Cut(hwnd, s);
      return true;
    case 0x08:  // Backspace
      Erase(hwnd, s, -1, false);
      return true;
    default:
      return false;
  }
}

void TypeChar(HWND hwnd, char16_t c) {
  auto& s = States()[hwnd];
  // A character outside the basic plane comes as two messages: it goes in whole, after
  // its second half, so the length limit never splits it.
  if (IsHighSurrogate(c)) {
    s.pendingHigh = ReadOnly(hwnd) ? 0 : c;
    return;
  }
  if (IsLowSurrogate(c)) {
    const char16_t high = s.pendingHigh;
    s.pendingHigh = 0;
    if (high && !ReadOnly(hwnd)) ReplaceSelection(hwnd, std::u16string{high, c}, true);
    return;
  }
  s.pendingHigh = 0;
  if (CommandChar(hwnd, s, c)) return;
  if (c < 0x20 || c == 0x7F) {
    if (!((c == u'\r') && (StyleOf(hwnd) & ES_MULTILINE) && (StyleOf(hwnd) & ES_WANTRETURN))) return;
    if (!ReadOnly(hwnd)) ReplaceSelection(hwnd, u"\r\n", true);
    return;
  }
  if (ReadOnly(hwnd)) return;
  ReplaceSelection(hwnd, std::u16string(1, c), true);
}

// Keys and characters.
std::optional<LRESULT> KeyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      return KeyDown(hwnd, wParam, lParam);
    case WM_CHAR:
      TypeChar(hwnd, static_cast<char16_t>(wParam));
      return 0;
    default:
      return std::nullopt;
  }
}

LRESULT GetSelection(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  const auto& s = States()[hwnd];
  const DWORD from = static_cast<DWORD>(std::min(s.anchor, s.caret));
  const DWORD to = static_cast<DWORD>(std::max(s.anchor, s.caret));
  if (wParam) *reinterpret_cast<DWORD*>(wParam) = from;
  if (lParam) *reinterpret_cast<DWORD*>(lParam) = to;
  return static_cast<LRESULT>(MAKELONG(std::min<DWORD>(from, 0xFFFF), std::min<DWORD>(to, 0xFFFF)));
}

void SetSelection(HWND hwnd, int from, int to) {
  auto& s = States()[hwnd];
  const int n = static_cast<int>(TextOf(hwnd).size());
  if (from == -1) {
    s.anchor = s.caret;  // no selection; the caret stays
  } else {
    if (from < 0 || from > n) from = n;
    if (to < 0 || to > n) to = n;
    s.anchor = from;
    s.caret = to;
  }
  EnsureCaretVisible(hwnd, s);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void SetReadOnly(HWND hwnd, bool on) {
  const DWORD style = StyleOf(hwnd);
  SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(on ? (style | ES_READONLY) : (style & ~ES_READONLY)));
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The selection, the limit, the modified flag and the read-only style.
std::optional<LRESULT> EditMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case EM_GETSEL:
      return GetSelection(hwnd, wParam, lParam);
    case EM_SETSEL:
      SetSelection(hwnd, static_cast<int>(wParam), static_cast<int>(lParam));
      return 0;
    case EM_REPLACESEL: {
      auto* text = reinterpret_cast<LPCWSTR>(lParam);
      ReplaceSelection(hwnd, text ? std::u16string(text) : std::u16string(), true);
      return 0;
    }
    case EM_LIMITTEXT: {
      const int limit = static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE));
      States()[hwnd].limit = limit == 0 ? 0x7FFFFFFE : limit;
      return 0;
    }
    case EM_GETLIMITTEXT:
      return States()[hwnd].limit;
    case EM_GETMODIFY:
      return States()[hwnd].modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      States()[hwnd].modified = wParam != 0;
      return 0;
    case EM_GETLINECOUNT:
      return 1 + static_cast<LRESULT>(std::count(TextOf(hwnd).begin(), TextOf(hwnd).end(), u'\n'));
    case EM_SETREADONLY:
      SetReadOnly(hwnd, wParam != 0);
      return TRUE;
    default:
      return std::nullopt;
  }
}

// The clipboard and undo (there is none).
std::optional<LRESULT> ClipboardMessage(HWND hwnd, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case EM_CANUNDO:
    case EM_UNDO:
    case WM_UNDO:
      return FALSE;
    case WM_COPY:
      Copy(hwnd, States()[hwnd]);
      return 0;
    case WM_CUT:
      Cut(hwnd, States()[hwnd]);
      return 0;
    case WM_CLEAR:
      if (!ReadOnly(hwnd)) ReplaceSelection(hwnd, u"", true);
      return 0;
    case WM_PASTE:
      Paste(hwnd);
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace

LRESULT EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto r = HandleControlMessage(States(), hwnd, message, wParam, lParam, [&] { Paint(hwnd); }))
    return *r;
  for (auto* handle : {WindowMessage, MouseMessage, KeyMessage, EditMessage, ClipboardMessage})
    if (const std::optional<LRESULT> r = handle(hwnd, message, wParam, lParam)) return *r;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool EditAcceptsComposition(HWND hwnd) {
  if (!IsWindow(hwnd) || !IsWindowEnabled(hwnd)) return false;
  WCHAR cls[8] = {};
  GetClassNameW(hwnd, cls, 8);
  return std::u16string(cls) == u"Edit" && !ReadOnly(hwnd) && States().count(hwnd);
}

void EditSetComposition(HWND edit, const std::u16string& text, int cursor) {
  auto it = States().find(edit);
  if (it == States().end()) return;
  EditState& s = it->second;
  if (s.composition == text && s.compositionCursor == cursor) return;
  s.composition = text;
  s.compositionCursor = std::clamp(cursor, 0, static_cast<int>(text.size()));
  EnsureCaretVisible(edit, s);
  InvalidateRect(edit, nullptr, FALSE);
}

bool EditTakesDigitsOnly(HWND edit) { return (GetWindowLongW(edit, GWL_STYLE) & ES_NUMBER) != 0; }

bool EditCompositionCaretRect(HWND edit, RECT* rect) {
  auto it = States().find(edit);
  if (it == States().end() || !rect) return false;
  const EditState& s = it->second;
  RECT rc;
  GetClientRect(edit, &rc);
  const TEXTMETRICW tm = MeasureFont(ControlFont(edit), edit);
  int caret = 0;
  const std::u16string shown = Displayed(edit, s, &caret);
  const int total = WidthOf(edit, shown, static_cast<int>(shown.size()));
  const int x = TextOrigin(edit, total) - s.scroll + WidthOf(edit, shown, caret);
  const int y = (StyleOf(edit) & ES_MULTILINE) ? Inset(edit) : (rc.bottom - tm.tmHeight) / 2;
  *rect = RECT{x, y, x + 1, y + tm.tmHeight};
  return true;
}

}  // namespace tv::win
