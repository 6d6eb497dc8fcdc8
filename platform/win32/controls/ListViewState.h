// What the files of the "SysListView32" class share (ListViewControl.cpp and its items,
// painting and input): the list's state per window and the helpers each file offers the others.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/controls/Controls.h"
#include "platform/win32/gdi/ImageList.h"
#include "platform/win32/controls/ListView.h"
#include "platform/internal/win32/user/WindowRecord.h"

namespace tv::win::listview {

// The dark look of the list.
constexpr COLORREF kSelBack = RGB(0x7A, 0x16, 0x1C);         // selected, list focused
constexpr COLORREF kSelBackInactive = RGB(0x3C, 0x35, 0x37); // selected, list without focus
constexpr COLORREF kSelText = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kDropBack = RGB(0x4A, 0x22, 0x26);
constexpr COLORREF kFocusFrame = RGB(0x9A, 0x90, 0x93);
constexpr COLORREF kGrid = RGB(0x3A, 0x34, 0x36);
constexpr COLORREF kHeaderBack = kControlFace;
constexpr COLORREF kHeaderText = RGB(0xC8, 0xC2, 0xC4);
constexpr COLORREF kTrack = RGB(0x24, 0x20, 0x21);
constexpr COLORREF kThumb = RGB(0x5E, 0x55, 0x58);
constexpr COLORREF kThumbActive = RGB(0x80, 0x76, 0x79);
constexpr int kScrollBarWidth = 10;
constexpr int kTextPad = 6;
constexpr int kDragDistance = 4;
constexpr int kWheelRows = 3;

struct Column {
  int fmt = LVCFMT_LEFT;
  int width = 50;
  std::u16string text;
  int subItem = 0;
};

struct Item {
  std::vector<std::u16string> texts;  // by sub-item
  int image = 0;
  LPARAM param = 0;
  UINT state = 0;
};

struct ListState {
  std::vector<Column> columns;
  std::vector<Item> items;
  int top = 0;
  DWORD exStyle = 0;
  COLORREF bk = kControlBack;
  COLORREF text = kControlText;
  COLORREF textBk = CLR_NONE;
  HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
  int mark = -1;
  bool focus = false;
  // left button
  bool lDown = false;
  int pressItem = -1;
  int pressSubItem = -1;
  POINT pressPt{0, 0};
  UINT pressKeys = 0;
  bool pendingSingle = false;
  // right button
  bool rDown = false;
  int rItem = -1;
  POINT rPt{0, 0};
  // scroll bar thumb drag
  bool thumbDrag = false;
  int thumbGrab = 0;
  int wheelRest = 0;
  // row height cache
  HFONT metricsFont = nullptr;
  int cellHeight = 0;
};
struct ScrollBarGeometry {
  RECT track{};
  RECT thumb{};
};

std::map<HWND, ListState>& States();
ListState* Find(HWND hwnd);
DWORD StyleOf(HWND hwnd);
bool SingleSel(HWND hwnd);
int Count(const ListState& s);
bool Valid(const ListState& s, int i);
int RowHeight(HWND hwnd, ListState& s);
int HeaderHeight(HWND hwnd, ListState& s);
RECT Client(HWND hwnd);
int CountPerPage(HWND hwnd, ListState& s);
bool HasScrollBar(HWND hwnd, ListState& s);
int MaxTop(HWND hwnd, ListState& s);
RECT RowArea(HWND hwnd, ListState& s);
RECT RowRect(HWND hwnd, ListState& s, int i);
RECT CellRect(HWND hwnd, ListState& s, int i, int column);
RECT IconRect(HWND hwnd, ListState& s, int i);
const std::u16string& TextOf(const Item& item, int subItem);
void SetText(Item& item, int subItem, LPCWSTR text);
int CopyText(const std::u16string& text, LPWSTR buffer, int size);
LRESULT Notify(HWND hwnd, UINT code, NMHDR* hdr);
void NotifySimple(HWND hwnd, UINT code);
bool NotifyActivate(HWND hwnd, UINT code, int item, int subItem, POINT pt);
void InvalidateRow(HWND hwnd, ListState& s, int i);
bool SetItemState(HWND hwnd, int i, UINT state, UINT mask);
int FocusedItem(const ListState& s);
bool SelectRange(HWND hwnd, int from, int to);
bool SelectOnly(HWND hwnd, int i);
bool SelectAsMark(HWND hwnd, int i);
bool SetAllStates(HWND hwnd, UINT state, UINT mask);
bool DeselectAll(HWND hwnd);
void SetTop(HWND hwnd, ListState& s, int top);
void EnsureVisible(HWND hwnd, ListState& s, int i);
ScrollBarGeometry ScrollBar(HWND hwnd, ListState& s);
int TopFromThumb(HWND hwnd, ListState& s, int thumbTop);
int HitTest(HWND hwnd, ListState& s, LVHITTESTINFO& info, bool subItems);
int ItemAt(HWND hwnd, ListState& s, POINT p, int* subItem = nullptr);
int InsertItem(HWND hwnd, ListState& s, const LVITEMW& lv);
BOOL DeleteItem(HWND hwnd, ListState& s, int i);
bool GetItem(const ListState& s, LVITEMW& lv);
bool SetItem(HWND hwnd, ListState& s, const LVITEMW& lv);
int NextItem(const ListState& s, int start, UINT flags);
int TextWidth(HWND hwnd, const std::u16string& text);
BOOL SetColumnWidth(HWND hwnd, ListState& s, int column, int width);
BOOL ItemRect(HWND hwnd, ListState& s, int i, RECT* r, int code, int subItem);
void SortItems(HWND hwnd, ListState& s, PFNLVCOMPARE compare, LPARAM data);
void Fill(HDC dc, const RECT& r, COLORREF c);
void Paint(HWND hwnd);
int SmallImageWidth(const ListState& s);
int SmallImageHeight(const ListState& s);
HIMAGELIST CreateDragImage(HWND hwnd, ListState& s, int i, POINT* upperLeft);
void KeyDown(HWND hwnd, UINT vk);
POINT PointOf(LPARAM lParam);
int SelectedCount(const ListState& s);
void ButtonDown(HWND hwnd, WPARAM keys, POINT p, bool doubleClick);
void MouseMove(HWND hwnd, POINT p);
void ButtonUp(HWND hwnd);
void RightDown(HWND hwnd, WPARAM keys, POINT p, bool doubleClick);
void RightUp(HWND hwnd);
void Wheel(HWND hwnd, int delta);
void CaptureLost(HWND hwnd, ListState& s);
std::optional<LRESULT> WindowMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam);
std::optional<LRESULT> InputMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam);
std::optional<LRESULT> LookMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam);
std::optional<LRESULT> ItemMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam);
std::optional<LRESULT> StateMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam);
std::optional<LRESULT> ColumnMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam);
std::optional<LRESULT> ViewMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace tv::win::listview
