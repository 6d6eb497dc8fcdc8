// Combo boxes ("ComboBox" and "ComboBoxEx32"): the CB_* and CBEM_* messages, selection by
// keyboard and mouse with the notifications the parent gets, and the closed and open look.
#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/mfc/CComboBoxEx.h"
#include "platform/win32/files/Resources.h"
#include "platform/internal/win32/gdi/GdiQt.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "res/ResourceIds.h"

namespace {

using tv::test::Key;
using tv::test::MouseEvent;

constexpr UINT kBoxId = 1497;

// A top-level parent that records the notifications of its combo box.
class Host : public CWnd {
 public:
  std::vector<int> codes;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND && LOWORD(wParam) == kBoxId) {
      const int code = static_cast<SHORT>(HIWORD(wParam));
      if (code != CBN_SETFOCUS && code != CBN_KILLFOCUS) codes.push_back(code);
    }
    if (message == WM_ERASEBKGND) {
      RECT rc;
      GetClientRect(&rc);
      HBRUSH b = CreateSolidBrush(RGB(0x1D, 0x19, 0x1A));
      FillRect(reinterpret_cast<HDC>(wParam), &rc, b);
      DeleteObject(b);
      return TRUE;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  void Make() {
    ASSERT_TRUE(CreateEx(0, nullptr, u"Mouse", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 320), nullptr, 0));
  }
  std::vector<int> Take() {
    std::vector<int> out;
    out.swap(codes);
    return out;
  }
};

HICON LoadIconResource(UINT id) {
  QList<QImage> sizes;
  for (auto png : tv::platform::FindIconImages(id))
    sizes << QImage::fromData(png.data(), static_cast<int>(png.size()));
  return sizes.isEmpty() ? nullptr : tv::gdi::CreateIconFromImages(sizes);
}

// The mouse dialog's button box: six buttons, each with its icon.
struct ButtonBox {
  Host host;
  CComboBoxEx box;
  CImageList images;
  ButtonBox() {
    host.Make();
    box.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, CRect(20, 20, 250, 60), &host, kBoxId);
    images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 6, 0);
    const struct {
      const char16_t* text;
      UINT icon;
    } rows[] = {{u"Not used", IDI_MOUSE_NOT_USED}, {u"Left", IDI_MOUSE_LEFT},   {u"Right", IDI_MOUSE_RIGHT},
                {u"Middle", IDI_MOUSE_MIDDLE},     {u"Backward", IDI_MOUSE_BACKWARD}, {u"Forward", IDI_MOUSE_FORWARD}};
    for (const auto& row : rows) {
      HICON icon = LoadIconResource(row.icon);
      const int image = images.Add(icon);
      DestroyIcon(icon);
      COMBOBOXEXITEM item{};
      item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
      item.iItem = -1;
      item.pszText = const_cast<LPWSTR>(row.text);
      item.iImage = item.iSelectedImage = image;
      box.InsertItem(&item);
    }
    box.SetImageList(&images);
    box.SetCurSel(0);
  }
  ~ButtonBox() { host.DestroyWindow(); }
  HWND List() const { return tv::win::ComboDropDownWindow(box.m_hWnd); }
  // A point in the middle of a row of the open list, in the list window's client area.
  QPoint RowPoint(int row) const {
    const int h = box.GetItemHeight(0);
    return QPoint(40, 1 + row * h + h / 2);
  }
};

TEST(ComboBox, MessagesChangeItemsAndSelectionWithoutNotifying) {
  Host host;
  host.Make();
  CComboBox plain, sorted;
  ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 200, 40), &host, kBoxId));
  ASSERT_TRUE(sorted.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, CRect(10, 50, 200, 80), &host, 2));

  struct Step {
    const char* what;
    UINT message;
    WPARAM wParam;
    const char16_t* text;
    LRESULT result;
    int count;
    int sel;
  };
  const Step steps[] = {
      {"add", CB_ADDSTRING, 0, u"Left", 0, 1, -1},
      {"add at the end", CB_ADDSTRING, 0, u"Right", 1, 2, -1},
      {"insert at the front", CB_INSERTSTRING, 0, u"Not used", 0, 3, -1},
      {"insert -1 appends", CB_INSERTSTRING, static_cast<WPARAM>(-1), u"Middle", 3, 4, -1},
      {"insert past the end fails", CB_INSERTSTRING, 9, u"Nowhere", CB_ERR, 4, -1},
      {"select", CB_SETCURSEL, 2, nullptr, 2, 4, 2},
      {"select out of range clears", CB_SETCURSEL, 7, nullptr, CB_ERR, 4, -1},
      {"select again", CB_SETCURSEL, 2, nullptr, 2, 4, 2},
      {"delete before the selection shifts it", CB_DELETESTRING, 0, nullptr, 3, 3, 1},
      {"delete the selection clears it", CB_DELETESTRING, 1, nullptr, 2, 2, -1},
      {"delete past the end fails", CB_DELETESTRING, 5, nullptr, CB_ERR, 2, -1},
      {"find exact ignores case", CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), u"middle", 1, 2, -1},
      {"find a prefix", CB_FINDSTRING, static_cast<WPARAM>(-1), u"Le", 0, 2, -1},
      {"find nothing", CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), u"Mid", CB_ERR, 2, -1},
      {"select by prefix", CB_SELECTSTRING, static_cast<WPARAM>(-1), u"mi", 1, 2, 1},
      {"text length", CB_GETLBTEXTLEN, 1, nullptr, 6, 2, 1},
      {"text length out of range", CB_GETLBTEXTLEN, 2, nullptr, CB_ERR, 2, 1},
      {"reset", CB_RESETCONTENT, 0, nullptr, CB_OKAY, 0, -1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(plain.SendMessage(step.message, step.wParam, reinterpret_cast<LPARAM>(step.text)), step.result);
    EXPECT_EQ(plain.GetCount(), step.count);
    EXPECT_EQ(plain.GetCurSel(), step.sel);
  }
  EXPECT_TRUE(host.Take().empty());  // changes by message are not notified

  // Item data, text and the window text of the selection.
  plain.AddString(u"Forward");
  EXPECT_EQ(plain.SetItemData(0, 0x1234), TRUE);
  EXPECT_EQ(plain.GetItemData(0), 0x1234u);
  plain.SetCurSel(0);
  CString text;
  plain.GetLBText(0, text);
  EXPECT_EQ(text, CString(u"Forward"));
  plain.GetWindowText(text);
  EXPECT_EQ(text, CString(u"Forward"));

  // A sorted box keeps its strings in order whatever order they come in.
  for (const char16_t* t : {u"right", u"Left", u"middle", u"Backward"}) sorted.AddString(t);
  std::vector<std::u16string> order;
  for (int i = 0; i < sorted.GetCount(); ++i) {
    sorted.GetLBText(i, text);
    order.emplace_back(text.GetString());
  }
  EXPECT_EQ(order, (std::vector<std::u16string>{u"Backward", u"Left", u"middle", u"right"}));
  host.DestroyWindow();
}

TEST(ComboBoxEx, ItemsCarryImagesIndentsAndData) {
  ButtonBox b;
  EXPECT_EQ(b.box.GetCount(), 6);
  EXPECT_EQ(b.box.GetImageList()->GetSafeHandle(), b.images.GetSafeHandle());

  WCHAR buffer[5] = {};
  COMBOBOXEXITEM item{};
  item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT | CBEIF_LPARAM;
  item.iItem = 4;
  item.pszText = buffer;
  item.cchTextMax = 5;  // "Backward" is cut to what fits with its terminator
  ASSERT_TRUE(b.box.GetItem(&item));
  EXPECT_EQ(std::u16string(buffer), u"Back");
  EXPECT_EQ(item.iImage, 4);
  EXPECT_EQ(item.iSelectedImage, 4);
  EXPECT_EQ(item.iIndent, 0);

  // Insert in the middle, change one field, delete; -1 reads the selection.
  COMBOBOXEXITEM extra{};
  extra.mask = CBEIF_TEXT | CBEIF_INDENT | CBEIF_LPARAM;
  extra.iItem = 1;
  extra.pszText = const_cast<LPWSTR>(u"Wheel");
  extra.iIndent = 2;
  extra.lParam = 77;
  EXPECT_EQ(b.box.InsertItem(&extra), 1);
  extra.iItem = 99;
  EXPECT_EQ(b.box.InsertItem(&extra), -1);
  COMBOBOXEXITEM change{};
  change.mask = CBEIF_IMAGE;
  change.iItem = 1;
  change.iImage = 3;
  EXPECT_TRUE(b.box.SetItem(&change));
  b.box.SetCurSel(1);
  COMBOBOXEXITEM read{};
  read.mask = CBEIF_IMAGE | CBEIF_INDENT | CBEIF_LPARAM;
  read.iItem = -1;
  ASSERT_TRUE(b.box.GetItem(&read));
  EXPECT_EQ(read.iImage, 3);
  EXPECT_EQ(read.iIndent, 2);
  EXPECT_EQ(read.lParam, 77);
  EXPECT_EQ(b.box.DeleteItem(1), 6);
  EXPECT_EQ(b.box.GetCurSel(), -1);
  read.iItem = 6;
  EXPECT_FALSE(b.box.GetItem(&read));

  // The box does not own its image list: replacing it hands back the old one.
  CImageList other;
  other.Create(16, 16, ILC_COLOR32, 1, 1);
  EXPECT_EQ(b.box.SetImageList(&other)->GetSafeHandle(), b.images.GetSafeHandle());
  EXPECT_TRUE(tv::imagelist::IsImageList(b.images.GetSafeHandle()));
  b.box.SetImageList(&b.images);
}

TEST(ComboBox, KeyboardSelectsOpensAndCloses) {
  ButtonBox b;
  b.box.SetFocus();
  b.host.Take();
  const HWND top = b.host.m_hWnd;
  struct Press {
    int key;
    Qt::KeyboardModifiers modifiers;
  };
  struct Step {
    const char* what;
    std::vector<Press> keys;
    int sel;
    bool open;
    std::vector<int> codes;
  };
  const Step steps[] = {
      {"down selects the next", {{Qt::Key_Down, Qt::NoModifier}}, 1, false, {CBN_SELCHANGE}},
      {"up at the top stays", {{Qt::Key_Up, Qt::NoModifier}, {Qt::Key_Up, Qt::NoModifier}}, 0, false, {CBN_SELCHANGE}},
      {"end and home", {{Qt::Key_End, Qt::NoModifier}, {Qt::Key_Home, Qt::NoModifier}}, 0, false,
       {CBN_SELCHANGE, CBN_SELCHANGE}},
      {"a letter finds its item", {{Qt::Key_M, Qt::NoModifier}}, 3, false, {CBN_SELCHANGE}},
      {"F4 opens", {{Qt::Key_F4, Qt::NoModifier}}, 3, true, {CBN_DROPDOWN}},
      {"arrows in the open list select", {{Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Down, Qt::NoModifier}}, 5, true,
       {CBN_SELCHANGE, CBN_SELCHANGE}},
      {"down at the end stays", {{Qt::Key_Down, Qt::NoModifier}}, 5, true, {}},
      {"enter closes keeping the row", {{Qt::Key_Return, Qt::NoModifier}}, 5, false, {CBN_CLOSEUP, CBN_SELENDOK}},
      {"alt+down opens", {{Qt::Key_Down, Qt::AltModifier}}, 5, true, {CBN_DROPDOWN}},
      {"escape gives back the selection", {{Qt::Key_Up, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier}}, 5,
       false, {CBN_SELCHANGE, CBN_CLOSEUP, CBN_SELENDCANCEL, CBN_SELCHANGE}},
      {"alt+up toggles open and closed", {{Qt::Key_Up, Qt::AltModifier}, {Qt::Key_Up, Qt::AltModifier}}, 5, false,
       {CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELENDOK}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (const Press& p : step.keys) {
      QString text;
      if (p.key >= Qt::Key_A && p.key <= Qt::Key_Z) text = QChar(u'a' + (p.key - Qt::Key_A));
      Key(top, p.key, text, p.modifiers);
    }
    EXPECT_EQ(b.box.GetCurSel(), step.sel);
    EXPECT_EQ(b.box.GetDroppedState() != FALSE, step.open);
    EXPECT_EQ(b.List() != nullptr, step.open);
    EXPECT_EQ(b.host.Take(), step.codes);
  }
  // Losing the focus closes the list as a cancel.
  b.box.ShowDropDown(TRUE);
  b.host.Take();
  ::SetFocus(b.host.m_hWnd);
  EXPECT_FALSE(b.box.GetDroppedState());
  EXPECT_EQ(b.host.Take(), (std::vector<int>{CBN_CLOSEUP, CBN_SELENDCANCEL}));
  // So does hiding the box.
  b.box.ShowDropDown(TRUE);
  b.host.Take();
  b.box.ShowWindow(SW_HIDE);
  EXPECT_EQ(b.List(), nullptr);
  EXPECT_EQ(b.host.Take(), (std::vector<int>{CBN_CLOSEUP, CBN_SELENDCANCEL}));
}

TEST(ComboBox, MouseOpensChoosesAndCancels) {
  ButtonBox b;
  const HWND top = b.host.m_hWnd;
  const QPoint face(100, 40);  // host client point on the box
  unsigned long t = 1000;
  auto press = [&](HWND w, QPoint p) { MouseEvent(w, QEvent::MouseButtonPress, p, Qt::LeftButton, t += 1000); };
  auto release = [&](HWND w, QPoint p) { MouseEvent(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, t += 10); };
  auto move = [&](HWND w, QPoint p) { MouseEvent(w, QEvent::MouseMove, p, Qt::NoButton, t += 10); };

  // A click on the face opens the list below the box, holding the selection highlighted.
  press(top, face);
  release(top, face);
  ASSERT_NE(b.List(), nullptr);
  EXPECT_TRUE(IsWindowVisible(b.List()));
  EXPECT_EQ(GetFocus(), b.box.m_hWnd);
  RECT boxRect, listRect;
  GetWindowRect(b.box.m_hWnd, &boxRect);
  GetWindowRect(b.List(), &listRect);
  EXPECT_GE(listRect.top, boxRect.bottom);
  EXPECT_EQ(listRect.left, boxRect.left);
  EXPECT_EQ(b.host.Take(), (std::vector<int>{CBN_DROPDOWN}));

  // Moving over the rows only highlights; a click on a row chooses it.
  move(b.List(), b.RowPoint(2));
  EXPECT_EQ(b.box.GetCurSel(), 0);
  EXPECT_TRUE(b.host.Take().empty());
  press(b.List(), b.RowPoint(3));
  release(b.List(), b.RowPoint(3));
  EXPECT_EQ(b.List(), nullptr);
  EXPECT_EQ(b.box.GetCurSel(), 3);
  EXPECT_EQ(b.host.Take(), (std::vector<int>{CBN_CLOSEUP, CBN_SELENDOK, CBN_SELCHANGE}));

  // Press on the face, drag into the list and let go on a row: chosen in one gesture.
  press(top, face);
  ASSERT_NE(b.List(), nullptr);
  move(b.List(), b.RowPoint(1));
  release(b.List(), b.RowPoint(1));
  EXPECT_EQ(b.List(), nullptr);
  EXPECT_EQ(b.box.GetCurSel(), 1);
  EXPECT_EQ(b.host.Take(), (std::vector<int>{CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELENDOK, CBN_SELCHANGE}));

  // A click outside closes without choosing; so does a second click on the face.
  for (QPoint elsewhere : {QPoint(380, 300), face}) {
    SCOPED_TRACE(elsewhere.y());
    press(top, face);
    release(top, face);
    ASSERT_NE(b.List(), nullptr);
    move(b.List(), b.RowPoint(4));
    press(top, elsewhere);
    release(top, elsewhere);
    EXPECT_EQ(b.List(), nullptr);
    EXPECT_EQ(b.box.GetCurSel(), 1);
    EXPECT_EQ(b.host.Take(), (std::vector<int>{CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELENDCANCEL}));
    EXPECT_EQ(GetCapture(), nullptr);
  }

  // A disabled box does not open.
  b.box.EnableWindow(FALSE);
  press(top, face);
  release(top, face);
  EXPECT_EQ(b.List(), nullptr);
  EXPECT_TRUE(b.host.Take().empty());
}

// The closed and the open box, rendered for a look (TV_TEST_ARTIFACTS/combo_closed.png and
// combo_open.png).
TEST(ComboBox, ClosedAndOpenLook) {
  ButtonBox b;
  b.box.SetCurSel(1);
  b.box.SetFocus();
  QImage closed = tv::platform::CaptureWindowImage(b.host.m_hWnd);
  ASSERT_FALSE(closed.isNull());
  // The face is dark, its frame lit while focused, the selected item's icon drawn on it.
  EXPECT_EQ(closed.pixel(5, 5), qRgb(0x1D, 0x19, 0x1A));
  EXPECT_EQ(QColor(closed.pixel(120, 20)), QColor(0xC0, 0x00, 0x00));
  bool iconRed = false;
  for (int x = 28; x < 44; ++x)
    for (int y = 32; y < 48; ++y)
      if (qRed(closed.pixel(x, y)) > 180 && qGreen(closed.pixel(x, y)) < 80) iconRed = true;
  EXPECT_TRUE(iconRed) << "the left-button icon is lit red";

  Key(b.host.m_hWnd, Qt::Key_F4);
  ASSERT_NE(b.List(), nullptr);
  Key(b.host.m_hWnd, Qt::Key_Down);  // the highlighted row follows the keys
  QImage list = tv::platform::CaptureWindowImage(b.List());
  ASSERT_FALSE(list.isNull());
  RECT hostRect, listRect;
  GetWindowRect(b.host.m_hWnd, &hostRect);
  GetWindowRect(b.List(), &listRect);
  QImage open = tv::platform::CaptureWindowImage(b.host.m_hWnd);
  {
    QPainter p(&open);
    p.drawImage(QPoint(listRect.left - hostRect.left, listRect.top - hostRect.top), list);
  }
  const int rowHeight = b.box.GetItemHeight(0);
  EXPECT_EQ(list.height(), 6 * rowHeight + 2);
  EXPECT_EQ(QColor(list.pixel(list.width() - 20, 1 + 2 * rowHeight + rowHeight / 2)), QColor(0xC0, 0x00, 0x00));
  if (const char* dir = std::getenv("TV_TEST_ARTIFACTS")) {
    QDir().mkpath(dir);
    closed.save(QString::fromUtf8(dir) + "/combo_closed.png");
    open.save(QString::fromUtf8(dir) + "/combo_open.png");
  }
  Key(b.host.m_hWnd, Qt::Key_Escape);
}

}  // namespace
