// What the files of the "ListBox" class share (ListBoxControl.cpp and its rows, painting and
// input): the list's state per window and the helpers each file offers the others.
#pragma once

#include "platform/win32/controls/ListBoxControl.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/controls/Controls.h"
#include "platform/win32/gdi/WinGdi.h"

namespace tv::win::listbox {

constexpr int kTextPad = 6;
constexpr int kWheelRows = 3;
constexpr int kMinThumb = 16;

struct Item {
  std::u16string text;
  ULONG_PTR data = 0;
  bool selected = false;
  int height = 0;  // per-row height (LBS_OWNERDRAWVARIABLE)
};

struct ListState {
  std::vector<Item> items;
  int cur = -1;     // the selection of a single-selection list
  int caret = 0;    // the row with the focus
  int anchor = -1;  // where an extended selection starts
  int top = 0;      // the first row shown
  int itemHeight = 18;
  bool focus = false;
  bool redraw = true;
  bool pressed = false;     // the left button went down on a row
  bool thumbDrag = false;   // the scroll bar's thumb is being dragged
  int thumbGrab = 0;        // where on the thumb it was taken (pixels from its top)
  int hExtent = 0;
};

// The scroll bar's thumb when the rows (total pixels) overflow the bar: its height, and its top
// placed by the rows above the first shown one.
struct ThumbPlace {
  int y;
  int height;
};

std::map<HWND, ListState>& States();
DWORD StyleOf(HWND hwnd);
bool OwnerFixed(HWND hwnd);
bool OwnerVariable(HWND hwnd);
bool OwnerDrawn(HWND hwnd);
bool HasStrings(HWND hwnd);
bool MultiSel(HWND hwnd);
bool ExtendedSel(HWND hwnd);
bool HasFrame(HWND hwnd);
int Count(const ListState& s);
bool Valid(const ListState& s, int i);
int RowHeight(HWND hwnd, const ListState& s, int i);
int TotalHeight(HWND hwnd, const ListState& s);
bool ScrollBarShown(HWND hwnd, const ListState& s);
RECT RowArea(HWND hwnd, const ListState& s);
RECT ScrollBarRect(HWND hwnd);
int MaxTop(HWND hwnd, const ListState& s);
void Repaint(HWND hwnd, const ListState& s);
void SetTop(HWND hwnd, ListState& s, int top);
RECT ItemRect(HWND hwnd, const ListState& s, int i);
int RowAt(HWND hwnd, const ListState& s, POINT pt, bool* outside = nullptr);
void EnsureVisible(HWND hwnd, ListState& s, int i);
void Notify(HWND hwnd, UINT code);
void SendDrawItem(HWND hwnd, const ListState& s, HDC dc, int i, UINT action);
int MeasureRow(HWND hwnd, const ListState& s, int i, ULONG_PTR data);
bool IsSelected(HWND hwnd, const ListState& s, int i);
void SetCaret(HWND hwnd, ListState& s, int i);
bool SelectSingle(HWND hwnd, ListState& s, int i);
bool SetRowSelected(HWND hwnd, ListState& s, int i, bool on);
bool SelectRange(HWND hwnd, ListState& s, int a, int b, bool keepOthers);
bool UserSelect(HWND hwnd, ListState& s, int i, bool shift, bool control, bool toggle);
int Find(HWND hwnd, const ListState& s, int after, LPARAM key, bool exact);
int Insert(HWND hwnd, ListState& s, int index, LPARAM lParam, bool sorted);
int Delete(HWND hwnd, ListState& s, int index);
void Reset(HWND hwnd, ListState& s);
int PlainRowHeight(HWND hwnd);
ThumbPlace PlaceThumb(HWND hwnd, const ListState& s, const RECT& bar, int total);
void Paint(HWND hwnd, ListState& s);
int IndexArg(WPARAM wParam);
std::optional<LRESULT> MouseMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam);
std::optional<LRESULT> KeyMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT Create(HWND hwnd);
std::optional<LRESULT> WindowMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam);
std::optional<LRESULT> RowMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam);
std::optional<LRESULT> SelectionMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam);
std::optional<LRESULT> CaretMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam);
std::optional<LRESULT> GeometryMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace tv::win::listbox
