// Menu handles and the modal popup that TrackPopupMenu shows.
#include "platform/win32/user/Menus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win32/user/DisplayMonitors.h"
#include "platform/win32/gdi/ControlPalette.h"
#include "platform/win32/user/ControlFont.h"
#include "platform/internal/win32/gdi/GdiQt.h"
#include "platform/win32/files/Resources.h"
#include "platform/internal/win32/user/WindowRecord.h"

namespace tv::win {
namespace {

struct MenuItem {
  UINT flags = 0;
  UINT_PTR id = 0;
  std::u16string text;
  ULONG_PTR data = 0;  // owner-drawn items
  HMENU sub = nullptr;
};
struct MenuData {
  std::vector<MenuItem> items;
};

std::mutex g_menuMutex;
std::unordered_map<HMENU, std::unique_ptr<MenuData>>& Menus() {
  static std::unordered_map<HMENU, std::unique_ptr<MenuData>> menus;
  return menus;
}
std::uintptr_t g_nextMenu = 0x30000;

MenuData* Find(HMENU menu) {
  auto it = Menus().find(menu);
  return it == Menus().end() ? nullptr : it->second.get();
}

// The item an MF_BYCOMMAND / MF_BYPOSITION reference names (commands are also looked for in
// sub-menus).
MenuItem* Lookup(HMENU menu, UINT item, UINT flags, MenuData** owner = nullptr, size_t* index = nullptr) {
  MenuData* data = Find(menu);
  if (!data) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (item >= data->items.size()) return nullptr;
    if (owner) *owner = data;
    if (index) *index = item;
    return &data->items[item];
  }
  for (size_t i = 0; i < data->items.size(); ++i) {
    MenuItem& it = data->items[i];
    if (!(it.flags & MF_POPUP) && it.id == item) {
      if (owner) *owner = data;
      if (index) *index = i;
      return &it;
    }
  }
  for (MenuItem& it : data->items)
    if ((it.flags & MF_POPUP) && it.sub)
      if (MenuItem* found = Lookup(it.sub, item, flags, owner, index)) return found;
  return nullptr;
}

MenuItem MakeItem(UINT flags, UINT_PTR id, LPCWSTR item) {
  MenuItem m;
  // MF_APPEND, MF_CHANGE and MF_REMOVE share their bits with item states (MF_OWNERDRAW,
  // MF_HILITE, MF_DEFAULT) and stay.
  m.flags = flags & ~MF_BYPOSITION;
  if (flags & MF_POPUP) m.sub = reinterpret_cast<HMENU>(id);
  else m.id = id;
  if (flags & MF_OWNERDRAW) m.data = reinterpret_cast<ULONG_PTR>(item);
  else if (!(flags & MF_SEPARATOR) && item) m.text = item;
  return m;
}

void DestroyLocked(HMENU menu) {
  auto it = Menus().find(menu);
  if (it == Menus().end()) return;
  std::unique_ptr<MenuData> data = std::move(it->second);
  Menus().erase(it);
  for (const MenuItem& m : data->items)
    if (m.sub) DestroyLocked(m.sub);
}

// Takes the item a reference names out of its menu (g_menuMutex held); nullopt when there is
// no such item. Its sub-menu, if any, stays alive.
std::optional<MenuItem> TakeItemLocked(HMENU menu, UINT position, UINT flags) {
  MenuData* owner = nullptr;
  size_t index = 0;
  if (!Lookup(menu, position, flags, &owner, &index)) return std::nullopt;
  MenuItem item = std::move(owner->items[index]);
  owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
  return item;
}

HMENU NewMenu() {
  std::lock_guard lock(g_menuMutex);
  auto h = reinterpret_cast<HMENU>(g_nextMenu);
  g_nextMenu += 4;
  Menus()[h] = std::make_unique<MenuData>();
  return h;
}

void FillFromTemplate(HMENU menu, std::span<const tv::platform::MenuItemTemplate> items) {
  for (const auto& t : items) {
    std::u16string text(t.text);
    if (t.flags & MF_POPUP) {
      HMENU sub = CreatePopupMenu();
      FillFromTemplate(sub, t.children);
      AppendMenuW(menu, t.flags, reinterpret_cast<UINT_PTR>(sub), text.c_str());
    } else {
      AppendMenuW(menu, t.flags, t.id, (t.flags & MF_SEPARATOR) ? nullptr : text.c_str());
    }
  }
}

// ---------------------------------------------------------------- the popup

constexpr int kBorder = 4;
constexpr int kTextItemHeight = 28;
constexpr int kSeparatorHeight = 9;
constexpr COLORREF kMenuBack = RGB(0x1A, 0x19, 0x1D);

// Every open popup has a window of the menu class, so that the program's windows see a menu
// window come and go (WM_CREATE, WM_DESTROY) and can ask it for its menu (MN_GETHMENU). It stays
// hidden: the popup widget shows the menu and takes its input.
LRESULT MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
      return TRUE;
    }
    case MN_GETHMENU:
      return GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

HWND CreateMenuWindow(HMENU menu, HWND owner, const QRect& r) {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = MenuWindowProc;
    wc.lpszClassName = POPUPMENU_CLASS;
    return RegisterClassW(&wc) != 0;
  }();
  if (!registered) return nullptr;
  return CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, POPUPMENU_CLASS, nullptr, WS_POPUP, r.x(), r.y(), r.width(),
                         r.height(), owner, nullptr, nullptr, menu);
}

struct Tracking {
  HWND owner = nullptr;
  UINT flags = 0;  // the TPM_ flags of the call
  UINT chosen = 0;
  bool done = false;
  // A mouse button was down when the menu opened (the click that opened it): the release of
  // that button picks nothing, wherever it lands. A press in the menu clears it.
  bool openingReleasePending = false;
  QEventLoop* loop = nullptr;
};

std::u16string Label(const std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    out.push_back(text[i]);
  }
  return out;
}

QString QStr(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

class MenuPopup : public QWidget {
 public:
  MenuPopup(HMENU menu, Tracking* tracking, MenuPopup* parentPopup)
      : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), m_menu(menu), m_tracking(tracking),
        m_parentPopup(parentPopup) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    Layout();
    m_window = CreateMenuWindow(menu, tracking->owner, QRect(QPoint(0, 0), size()));
  }
  ~MenuPopup() override {
    CloseChild();
    DestroyMenuWindow();
  }
  void DestroyMenuWindow() {
    if (m_window) {
      HWND w = m_window;
      m_window = nullptr;
      DestroyWindow(w);
    }
  }
  void MoveTo(QPoint at) {
    move(at);
    if (m_window) SetWindowPos(m_window, nullptr, at.x(), at.y(), width(), height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }

  HMENU Menu() const { return m_menu; }
  int Hot() const { return m_hot; }

  void CloseChild() {
    if (m_child) {
      MenuPopup* c = m_child;
      m_child = nullptr;
      c->m_closingByParent = true;
      c->close();
      c->DestroyMenuWindow();
      c->deleteLater();
    }
  }

  void Choose(UINT id) {
    m_tracking->chosen = id;
    Finish();
  }
  void Finish() {
    if (m_tracking->done) return;
    m_tracking->done = true;
    MenuPopup* root = this;
    while (root->m_parentPopup) root = root->m_parentPopup;
    root->CloseChild();
    root->close();
    root->DestroyMenuWindow();
    if (m_tracking->loop) m_tracking->loop->quit();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QImage image(size(), QImage::Format_RGB32);
    image.fill(tv::gdi::ToQColor(kMenuBack));
    {
      QPainter p(&image);
      p.setPen(tv::gdi::ToQColor(kControlBorder));
      p.drawRect(0, 0, width() - 1, height() - 1);
    }
    MenuData* data = Data();
    for (size_t i = 0; data && i < data->items.size() && i < m_rects.size(); ++i) PaintItem(image, data->items[i], static_cast<int>(i));
    QPainter out(this);
    out.drawImage(0, 0, image);
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint global = e->globalPosition().toPoint();
    if (!rect().contains(e->position().toPoint())) {
      if (m_parentPopup && m_parentPopup->geometry().contains(global)) m_parentPopup->HoverAt(global);
      return;
    }
    HoverAt(global);
  }

  void mousePressEvent(QMouseEvent* e) override {
    m_tracking->openingReleasePending = false;
    const QPoint global = e->globalPosition().toPoint();
    if (rect().contains(e->position().toPoint())) return;
    for (MenuPopup* p = m_parentPopup; p; p = p->m_parentPopup)
      if (p->geometry().contains(global)) {
        p->CloseChild();
        p->HoverAt(global);
        return;
      }
    Finish();  // a click outside every popup of the menu closes it
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    // Without TPM_RIGHTBUTTON only the left button picks an item.
    if (e->button() == Qt::RightButton && !(m_tracking->flags & TPM_RIGHTBUTTON)) return;
    if (m_tracking->openingReleasePending) {
      m_tracking->openingReleasePending = false;
      return;
    }
    const QPoint global = e->globalPosition().toPoint();
    MenuPopup* target = this;
    while (target && !target->geometry().contains(global)) target = target->m_parentPopup;
    if (!target) return;
    const int i = target->ItemAt(target->mapFromGlobal(global));
    if (i >= 0) target->Activate(i);
  }

  void keyPressEvent(QKeyEvent* e) override {
    MenuData* data = Data();
    if (!data) return;
    switch (e->key()) {
      case Qt::Key_Down:
      case Qt::Key_Up:
        Step(e->key() == Qt::Key_Down ? 1 : -1);
        return;
      case Qt::Key_Right:
        if (Selectable(m_hot) && (data->items[static_cast<size_t>(m_hot)].flags & MF_POPUP) &&
            !(data->items[static_cast<size_t>(m_hot)].flags & (MF_GRAYED | MF_DISABLED)))
          OpenChild(m_hot, true);
        return;
      case Qt::Key_Left:
        if (m_parentPopup) {
          MenuPopup* parent = m_parentPopup;
          parent->CloseChild();
          parent->activateWindow();
        }
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space:
        if (m_hot >= 0) Activate(m_hot);
        return;
      case Qt::Key_Escape:
        if (m_parentPopup) {
          m_parentPopup->CloseChild();
        } else {
          Finish();
        }
        return;
      default:
        return;
    }
  }

  void closeEvent(QCloseEvent* e) override {
    QWidget::closeEvent(e);
    // Qt closes a popup on its own on an outside click: that ends the menu.
    if (!m_parentPopup && !m_tracking->done) Finish();
  }

 private:
  MenuData* Data() const {
    std::lock_guard lock(g_menuMutex);
    return Find(m_menu);
  }

  void Layout() {
    m_rects.clear();
    MenuData* data = Data();
    if (!data) return;
    QFont font = tv::gdi::FontOf(ControlFont(nullptr));
    QFontMetrics fm(font);
    struct Cell {
      int column;
      int height;
      int width;
    };
    std::vector<Cell> cells;
    int column = 0;
    for (size_t i = 0; i < data->items.size(); ++i) {
      const MenuItem& m = data->items[i];
      if (i > 0 && (m.flags & (MF_MENUBREAK | MF_MENUBARBREAK))) ++column;
      Cell c{column, kTextItemHeight, 0};
      if (m.flags & MF_OWNERDRAW) {
        MEASUREITEMSTRUCT mis{ODT_MENU, 0, static_cast<UINT>(m.id), 0, 0, m.data};
        if (m_tracking->owner) SendMessageW(m_tracking->owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
        c.height = static_cast<int>(mis.itemHeight);
        // As the system menus do, an owner-drawn item gets room for a check mark beside it.
        c.width = static_cast<int>(mis.itemWidth) + GetSystemMetrics(SM_CXMENUCHECK) - 1;
      } else if (m.flags & MF_SEPARATOR) {
        c.height = kSeparatorHeight;
        c.width = 0;
      } else {
        const std::u16string label = Label(m.text);
        const auto tab = label.find(u'\t');
        int w = fm.horizontalAdvance(QStr(label.substr(0, tab)));
        if (tab != std::u16string::npos) w += 24 + fm.horizontalAdvance(QStr(label.substr(tab + 1)));
        c.width = w + 28 + 28;
      }
      cells.push_back(c);
    }
    std::vector<int> widths(static_cast<size_t>(column + 1), 60);
    for (const Cell& c : cells) widths[static_cast<size_t>(c.column)] = std::max(widths[static_cast<size_t>(c.column)], c.width);
    int x = kBorder, y = kBorder, maxY = kBorder, current = 0;
    for (const Cell& c : cells) {
      if (c.column != current) {
        x += widths[static_cast<size_t>(current)] + 1;
        current = c.column;
        y = kBorder;
      }
      m_rects.push_back(QRect(x, y, widths[static_cast<size_t>(c.column)], c.height));
      y += c.height;
      maxY = std::max(maxY, y);
    }
    m_columnStarts.clear();
    resize(x + widths[static_cast<size_t>(current)] + kBorder, maxY + kBorder);
  }

  void PaintItem(QImage& image, const MenuItem& m, int index) {
    const QRect r = m_rects[static_cast<size_t>(index)];
    const bool hot = index == m_hot;
    const bool grey = (m.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    if (m.flags & MF_OWNERDRAW) {
      UINT state = 0;
      if (hot) state |= ODS_SELECTED;
      if (m.flags & MF_GRAYED) state |= ODS_GRAYED;
      if (m.flags & MF_DISABLED) state |= ODS_DISABLED;
      if (m.flags & MF_CHECKED) state |= ODS_CHECKED;
      HDC dc = tv::gdi::CreateBoundDC(&image, QPoint(0, 0), QRegion(r));
      // The menu's DC holds the menu font and colours, as the owner finds it.
      SelectObject(dc, ControlFont(nullptr));
      SetTextColor(dc, kControlText);
      SetBkColor(dc, kMenuBack);
      DRAWITEMSTRUCT dis{ODT_MENU, 0, static_cast<UINT>(m.id), ODA_DRAWENTIRE, state,
                         reinterpret_cast<HWND>(m_menu), dc, RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1},
                         m.data};
      if (m_tracking->owner) SendMessageW(m_tracking->owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
      DeleteDC(dc);
      // The menu itself marks an item that opens a sub-menu, at the right end of its row.
      if (m.flags & MF_POPUP) {
        QPainter p(&image);
        PaintSubMenuArrow(p, r, tv::gdi::ToQColor(grey ? kControlDisabledText : kControlText));
      }
      return;
    }
    QPainter p(&image);
    if (m.flags & MF_SEPARATOR) {
      p.fillRect(QRect(r.left() + 8, r.center().y(), r.width() - 16, 1), tv::gdi::ToQColor(kControlBorder));
      return;
    }
    if (hot && !grey) p.fillRect(r, tv::gdi::ToQColor(kControlAccent));
    else if (hot) p.fillRect(r, tv::gdi::ToQColor(kControlFace));
    p.setFont(tv::gdi::FontOf(ControlFont(nullptr)));
    p.setPen(tv::gdi::ToQColor(grey ? kControlDisabledText : hot ? RGB(0xFF, 0xFF, 0xFF) : kControlText));
    const std::u16string label = Label(m.text);
    const auto tab = label.find(u'\t');
    const QRect textRect = r.adjusted(28, 0, -28, 0);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, QStr(label.substr(0, tab)));
    if (tab != std::u16string::npos) p.drawText(textRect, Qt::AlignVCenter | Qt::AlignRight, QStr(label.substr(tab + 1)));
    if (m.flags & MF_CHECKED) {
      p.setRenderHint(QPainter::Antialiasing);
      QPen pen(p.pen().color(), 2);
      p.setPen(pen);
      const QPoint c(r.left() + 14, r.center().y());
      p.drawPolyline(QList<QPoint>{c + QPoint(-5, 0), c + QPoint(-2, 3), c + QPoint(4, -4)});
    }
    if (m.flags & MF_POPUP) PaintSubMenuArrow(p, r, p.pen().color());
  }

  static void PaintSubMenuArrow(QPainter& p, const QRect& r, const QColor& color) {
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(r.right() - 9.5, r.center().y() + 0.5);
    p.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QList<QPointF>{c + QPointF(-2, -4), c + QPointF(2, 0), c + QPointF(-2, 4)});
  }

  int ItemAt(QPoint local) const {
    for (size_t i = 0; i < m_rects.size(); ++i)
      if (m_rects[i].contains(local)) return static_cast<int>(i);
    return -1;
  }

  bool Selectable(int i) const {
    MenuData* data = Data();
    return data && i >= 0 && static_cast<size_t>(i) < data->items.size() &&
           !(data->items[static_cast<size_t>(i)].flags & MF_SEPARATOR);
  }

  void SetHot(int i) {
    if (i == m_hot) return;
    m_hot = i;
    update();
  }

  void HoverAt(QPoint global) {
    const int i = ItemAt(mapFromGlobal(global));
    if (!Selectable(i)) return;
    if (i != m_hot) CloseChild();
    SetHot(i);
    MenuData* data = Data();
    const MenuItem& m = data->items[static_cast<size_t>(i)];
    if ((m.flags & MF_POPUP) && !(m.flags & (MF_GRAYED | MF_DISABLED)) && !m_child) OpenChild(i, false);
  }

  void Step(int dir) {
    MenuData* data = Data();
    if (!data) return;  // the owner destroyed the menu while it was opening
    const int n = static_cast<int>(data->items.size());
    if (n == 0) return;
    int i = m_hot;
    for (int tries = 0; tries < n; ++tries) {
      i = i < 0 ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
      if (Selectable(i)) break;
    }
    if (Selectable(i)) {
      CloseChild();
      SetHot(i);
    }
  }

  void Activate(int i) {
    MenuData* data = Data();
    if (!Selectable(i)) return;
    const MenuItem m = data->items[static_cast<size_t>(i)];
    if (m.flags & (MF_GRAYED | MF_DISABLED)) return;
    if (m.flags & MF_POPUP) {
      if (!m_child) OpenChild(i, true);
      return;
    }
    Choose(static_cast<UINT>(m.id));
  }

  void OpenChild(int i, bool selectFirst) {
    MenuData* data = Data();
    if (!data || i < 0 || static_cast<size_t>(i) >= data->items.size() || static_cast<size_t>(i) >= m_rects.size()) return;
    // The owner may change or destroy menus while it prepares the sub-menu: keep the handle only.
    const HMENU sub = data->items[static_cast<size_t>(i)].sub;
    if (!sub || m_child || m_tracking->done) return;
    if (m_tracking->owner)
      SendMessageW(m_tracking->owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(i, 0));
    if (m_tracking->done || !IsMenu(sub)) return;
    m_child = new MenuPopup(sub, m_tracking, this);
    const QRect r = m_rects[static_cast<size_t>(i)];
    QPoint at = mapToGlobal(QPoint(r.right() + kBorder, r.top() - kBorder));
    if (QScreen* s = screen()) {
      const QRect avail = s->availableGeometry();
      if (at.x() + m_child->width() > avail.right()) at.setX(mapToGlobal(QPoint(0, 0)).x() - m_child->width());
      at.setY(std::clamp(at.y(), avail.top(), std::max(avail.top(), avail.bottom() - m_child->height())));
    }
    m_child->MoveTo(at);
    m_child->show();
    if (selectFirst) m_child->Step(1);
  }

  HMENU m_menu;
  HWND m_window = nullptr;
  Tracking* m_tracking;
  MenuPopup* m_parentPopup;
  MenuPopup* m_child = nullptr;
  bool m_closingByParent = false;
  int m_hot = -1;
  std::vector<QRect> m_rects;
  std::vector<int> m_columnStarts;
};

Tracking* g_tracking = nullptr;

}  // namespace
}  // namespace tv::win

using namespace tv::win;

HMENU CreatePopupMenu() { return NewMenu(); }
HMENU CreateMenu() { return NewMenu(); }

BOOL DestroyMenu(HMENU menu) {
  std::lock_guard lock(g_menuMutex);
  if (!Find(menu)) return FALSE;
  DestroyLocked(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  std::lock_guard lock(g_menuMutex);
  return Find(menu) ? TRUE : FALSE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR item) {
  std::lock_guard lock(g_menuMutex);
  MenuData* data = Find(menu);
  if (!data) return FALSE;
  data->items.push_back(MakeItem(flags, id, item));
  return TRUE;
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR item) {
  std::lock_guard lock(g_menuMutex);
  MenuData* owner = nullptr;
  size_t index = 0;
  if (position == static_cast<UINT>(-1) && (flags & MF_BYPOSITION)) {
    owner = Find(menu);
    if (!owner) return FALSE;
    index = owner->items.size();
  } else if (!Lookup(menu, position, flags, &owner, &index)) {
    return FALSE;
  }
  owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index), MakeItem(flags, id, item));
  return TRUE;
}

BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR item) {
  std::lock_guard lock(g_menuMutex);
  MenuItem* m = Lookup(menu, position, flags);
  if (!m) return FALSE;
  *m = MakeItem(flags, id, item);
  return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  std::lock_guard lock(g_menuMutex);
  return TakeItemLocked(menu, position, flags) ? TRUE : FALSE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  std::lock_guard lock(g_menuMutex);
  const std::optional<MenuItem> taken = TakeItemLocked(menu, position, flags);
  if (!taken) return FALSE;
  if (taken->sub) DestroyLocked(taken->sub);
  return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lock(g_menuMutex);
  MenuItem* m = Lookup(menu, item, flags);
  if (!m) return static_cast<DWORD>(-1);
  const DWORD old = m->flags & MF_CHECKED;
  m->flags = (m->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lock(g_menuMutex);
  MenuItem* m = Lookup(menu, item, flags);
  if (!m) return -1;
  const BOOL old = static_cast<BOOL>(m->flags & (MF_GRAYED | MF_DISABLED));
  m->flags = (m->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lock(g_menuMutex);
  MenuItem* m = Lookup(menu, item, flags);
  if (!m) return static_cast<UINT>(-1);
  if (m->flags & MF_POPUP) {
    MenuData* sub = Find(m->sub);
    return (m->flags & 0xFFu) | (static_cast<UINT>(sub ? sub->items.size() : 0) << 8);
  }
  return m->flags;
}

int GetMenuItemCount(HMENU menu) {
  std::lock_guard lock(g_menuMutex);
  MenuData* data = Find(menu);
  return data ? static_cast<int>(data->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  std::lock_guard lock(g_menuMutex);
  MenuData* data = Find(menu);
  if (!data || position < 0 || static_cast<size_t>(position) >= data->items.size()) return static_cast<UINT>(-1);
  const MenuItem& m = data->items[static_cast<size_t>(position)];
  return (m.flags & MF_POPUP) ? static_cast<UINT>(-1) : static_cast<UINT>(m.id);
}

HMENU GetSubMenu(HMENU menu, int position) {
  std::lock_guard lock(g_menuMutex);
  MenuData* data = Find(menu);
  if (!data || position < 0 || static_cast<size_t>(position) >= data->items.size()) return nullptr;
  return data->items[static_cast<size_t>(position)].sub;
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info) {
  if (!info) return FALSE;
  std::lock_guard lock(g_menuMutex);
  const MenuItem* m = Lookup(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!m) return FALSE;
  if (info->fMask & MIIM_FTYPE)
    info->fType = m->flags & (MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK | MF_BITMAP);
  if (info->fMask & MIIM_STATE) info->fState = m->flags & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT);
  if (info->fMask & MIIM_ID) info->wID = static_cast<UINT>(m->id);
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = (m->flags & MF_POPUP) ? m->sub : nullptr;
  if (info->fMask & MIIM_DATA) info->dwItemData = m->data;
  if (info->fMask & MIIM_STRING) {
    const UINT n = static_cast<UINT>(m->text.size());
    if (info->dwTypeData && info->cch > 0) {
      const UINT copied = std::min(n, info->cch - 1);
      std::copy_n(m->text.data(), copied, info->dwTypeData);
      info->dwTypeData[copied] = 0;
      info->cch = copied;
    } else {
      info->cch = n;
    }
  }
  return TRUE;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int count, UINT flags) {
  std::lock_guard lock(g_menuMutex);
  MenuItem* m = Lookup(menu, item, flags);
  if (!m) return 0;
  if (!buffer || count <= 0) return static_cast<int>(m->text.size());
  const int n = std::min<int>(static_cast<int>(m->text.size()), count - 1);
  std::copy_n(m->text.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

HMENU LoadMenuW(HINSTANCE, LPCWSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  const tv::platform::MenuTemplate* t =
      tv::platform::FindMenuTemplate(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
  if (!t) return nullptr;
  HMENU menu = CreateMenu();
  FillFromTemplate(menu, t->items);
  return menu;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return OnUiThread([&]() -> BOOL {
    if (!IsMenu(menu) || g_tracking) return FALSE;
    Tracking tracking;
    tracking.owner = owner;
    tracking.flags = flags;
    // The button may have gone down on one of our windows or on something the toolkit alone
    // sees (the tray icon).
    const SHORT sHeld = GetKeyState(VK_LBUTTON) | GetKeyState(VK_RBUTTON) | GetKeyState(VK_MBUTTON);
    tracking.openingReleasePending = QGuiApplication::mouseButtons() != Qt::NoButton || (sHeld & 0x8000) != 0;
    g_tracking = &tracking;
    if (owner) SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    UINT chosen = 0;
    {
      MenuPopup popup(menu, &tracking, nullptr);
      QPoint at(x, y);
      if (flags & TPM_RIGHTALIGN) at.rx() -= popup.width();
      else if (flags & TPM_CENTERALIGN) at.rx() -= popup.width() / 2;
      if (flags & TPM_BOTTOMALIGN) at.ry() -= popup.height();
      else if (flags & TPM_VCENTERALIGN) at.ry() -= popup.height() / 2;
      if (QScreen* s = QGuiApplication::screenAt(QPoint(x, y)) ? QGuiApplication::screenAt(QPoint(x, y))
                                                                : QGuiApplication::primaryScreen()) {
        const QRect avail = s->availableGeometry();
        // A menu that does not fit on the side it opens to turns to the other side of the
        // point rather than being pushed back under the pointer.
        if (at.x() + popup.width() > avail.right() + 1) at.setX(x - popup.width());
        else if (at.x() < avail.left()) at.setX(x + 1);
        if (at.y() + popup.height() > avail.bottom() + 1) at.setY(y - popup.height());
        else if (at.y() < avail.top()) at.setY(y + 1);
        at.setX(std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() - popup.width())));
        at.setY(std::clamp(at.y(), avail.top(), std::max(avail.top(), avail.bottom() - popup.height())));
      }
      popup.MoveTo(at);
      QEventLoop loop;
      tracking.loop = &loop;
      popup.show();
      popup.activateWindow();
      if (!tracking.done) {
        tv::platform::NestedLoopScope nested;
        loop.exec();
      }
      tracking.loop = nullptr;
      popup.CloseChild();
      chosen = tracking.chosen;
    }
    g_tracking = nullptr;
    if (chosen && owner && !(flags & (TPM_RETURNCMD | TPM_NONOTIFY)))
      PostMessageW(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    return TRUE;
  });
}

BOOL EndMenu() {
  return OnUiThread([]() -> BOOL {
    if (!g_tracking) return FALSE;
    if (QWidget* w = QApplication::activePopupWidget()) {
      if (auto* p = dynamic_cast<MenuPopup*>(w)) {
        p->Finish();
        return TRUE;
      }
    }
    g_tracking->done = true;
    if (g_tracking->loop) g_tracking->loop->quit();
    return TRUE;
  });
}
