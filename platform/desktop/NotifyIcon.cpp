#include "platform/desktop/NotifyIcon.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMetaObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>

#include "platform/internal/win32/gdi/GdiQt.h"
#include "platform/win32/user/WinUser.h"

namespace tv::desktop {
namespace {

constexpr UINT kLButtonDown = 0x0201, kLButtonUp = 0x0202, kLButtonDblClk = 0x0203;
constexpr UINT kRButtonDown = 0x0204, kRButtonUp = 0x0205;
constexpr UINT kMButtonDown = 0x0207, kMButtonUp = 0x0208;

using Key = std::pair<HWND, UINT>;

struct Entry {
  TrayIconState state;
  QPointer<QSystemTrayIcon> tray;  // lives on the GUI thread
};

struct Registry {
  std::mutex mutex;
  std::map<Key, Entry> icons;
  TrayMessagePoster poster;
};

Registry& R() {
  static Registry* r = new Registry;  // worker threads may still call at exit
  return *r;
}

// A fixed-size field read up to its first NUL.
template <size_t N>
std::u16string Field(const WCHAR (&field)[N], size_t maxChars = N - 1) {
  size_t n = 0;
  while (n < N && n < maxChars && field[n]) ++n;
  return std::u16string(field, n);
}

QIcon ToQIcon(HICON icon) {
  QIcon q;
  if (!icon) return q;
  for (const QImage& image : tv::gdi::IconImages(icon)) q.addPixmap(QPixmap::fromImage(image));
  return q;
}

bool HaveGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Runs fn on the GUI thread (at once when called there); nothing without a GUI.
void OnGuiThread(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!HaveGui()) return;
  if (QThread::currentThread() == app->thread()) fn();
  else QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void Post(HWND owner, UINT id, UINT message, LPARAM mouse) {
  TrayMessagePoster poster;
  {
    std::lock_guard lock(R().mutex);
    poster = R().poster;
  }
  if (poster && message) poster(owner, message, static_cast<WPARAM>(id), mouse);
}

// Brings the Qt tray icon of `key` in line with its recorded state (GUI thread).
void SyncTray(Key key, bool showBalloon) {
  std::unique_lock lock(R().mutex);
  auto it = R().icons.find(key);
  if (it == R().icons.end()) return;
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  Entry& e = it->second;
  if (!e.tray) {
    auto* tray = new QSystemTrayIcon(QCoreApplication::instance());
    QObject::connect(tray, &QSystemTrayIcon::activated, tray, [key, tray](QSystemTrayIcon::ActivationReason reason) {
      // The click happened on the icon, outside the program's windows: the pointer position
      // the program answers with (the tray menu opens there) is taken now. When the pointer is
      // not over the icon (the icon was chosen from the keyboard), the icon's middle serves.
      QPoint at = QCursor::pos();
      const QRect icon = tray->geometry();
      if (icon.isValid() && !icon.isEmpty() && !icon.contains(at)) at = icon.center();
      tv::platform::NoteCursorPosition(at.x(), at.y());
      switch (reason) {
        case QSystemTrayIcon::Trigger: SimulateTrayClick(key.first, key.second, TrayClick::Left); break;
        case QSystemTrayIcon::DoubleClick: SimulateTrayClick(key.first, key.second, TrayClick::Double); break;
        case QSystemTrayIcon::Context: SimulateTrayClick(key.first, key.second, TrayClick::Right); break;
        case QSystemTrayIcon::MiddleClick: SimulateTrayClick(key.first, key.second, TrayClick::Middle); break;
        default: break;
      }
    });
    QObject::connect(tray, &QSystemTrayIcon::messageClicked, tray,
                     [key] { SimulateTrayClick(key.first, key.second, TrayClick::Balloon); });
    e.tray = tray;
  }
  const TrayIconState s = e.state;
  QPointer<QSystemTrayIcon> tray = e.tray;
  lock.unlock();
  tray->setIcon(ToQIcon(s.icon));
  tray->setToolTip(QString::fromStdU16String(s.tip));
  tray->setVisible(!s.hidden);
  if (showBalloon && !s.balloonText.empty()) {
    QSystemTrayIcon::MessageIcon icon = QSystemTrayIcon::NoIcon;
    switch (s.balloonFlags & NIIF_ICON_MASK) {
      case NIIF_INFO: icon = QSystemTrayIcon::Information; break;
      case NIIF_WARNING: icon = QSystemTrayIcon::Warning; break;
      case NIIF_ERROR: icon = QSystemTrayIcon::Critical; break;
      default: break;
    }
    // Windows keeps a balloon between 10 and 30 seconds whatever was asked.
    const int ms = static_cast<int>(std::clamp<UINT>(s.balloonTimeoutMs, 10000u, 30000u));
    tray->showMessage(QString::fromStdU16String(s.balloonTitle), QString::fromStdU16String(s.balloonText), icon, ms);
  }
}

void RemoveTray(QPointer<QSystemTrayIcon> tray) {
  if (!tray) return;
  OnGuiThread([tray] {
    if (tray) {
      tray->hide();
      tray->deleteLater();
    }
  });
}

// Copies the fields named by uFlags into the state; true when a balloon is to be shown.
bool Apply(TrayIconState& s, const NOTIFYICONDATAW& d) {
  if (d.uFlags & NIF_MESSAGE) s.callbackMessage = d.uCallbackMessage;
  if (d.uFlags & NIF_ICON) s.icon = d.hIcon;
  if (d.uFlags & NIF_TIP) s.tip = Field(d.szTip);
  if (d.uFlags & NIF_STATE) {
    if (d.dwStateMask & NIS_HIDDEN) s.hidden = (d.dwState & NIS_HIDDEN) != 0;
  }
  if (d.uFlags & NIF_INFO) {
    s.balloonTitle = Field(d.szInfoTitle, 63);
    s.balloonText = Field(d.szInfo, 255);
    s.balloonTimeoutMs = d.uTimeout;
    s.balloonFlags = d.dwInfoFlags;
    // An empty text takes a shown balloon down; it shows nothing new.
    if (!s.balloonText.empty()) {
      ++s.balloonCount;
      return true;
    }
  }
  return false;
}

}  // namespace

namespace {
std::atomic<int> g_trayOverride{-1};  // -1: ask the desktop
}  // namespace

bool IsTrayAvailable() {
  const int forced = g_trayOverride.load();
  if (forced >= 0) return forced != 0;
  return HaveGui() && QSystemTrayIcon::isSystemTrayAvailable();
}

void OverrideTrayAvailable(std::optional<bool> available) { g_trayOverride.store(available ? (*available ? 1 : 0) : -1); }

std::optional<TrayIconState> GetTrayIconState(HWND owner, UINT id) {
  std::lock_guard lock(R().mutex);
  auto it = R().icons.find({owner, id});
  if (it == R().icons.end()) return std::nullopt;
  return it->second.state;
}

int TrayIconCount() {
  std::lock_guard lock(R().mutex);
  return static_cast<int>(R().icons.size());
}

void SetTrayMessagePoster(TrayMessagePoster poster) {
  std::lock_guard lock(R().mutex);
  R().poster = std::move(poster);
}

void SimulateTrayClick(HWND owner, UINT id, TrayClick click) {
  UINT message = 0;
  {
    std::lock_guard lock(R().mutex);
    auto it = R().icons.find({owner, id});
    if (it == R().icons.end()) return;
    message = it->second.state.callbackMessage;
  }
  switch (click) {
    case TrayClick::Left:
      Post(owner, id, message, kLButtonDown);
      Post(owner, id, message, kLButtonUp);
      break;
    case TrayClick::Double:
      Post(owner, id, message, kLButtonDblClk);
      Post(owner, id, message, kLButtonUp);
      break;
    case TrayClick::Right:
      Post(owner, id, message, kRButtonDown);
      Post(owner, id, message, kRButtonUp);
      break;
    case TrayClick::Middle:
      Post(owner, id, message, kMButtonDown);
      Post(owner, id, message, kMButtonUp);
      break;
    case TrayClick::Balloon:
      Post(owner, id, message, NIN_BALLOONUSERCLICK);
      break;
  }
}

void ResetTrayIcons() {
  std::map<Key, Entry> icons;
  {
    std::lock_guard lock(R().mutex);
    icons.swap(R().icons);
  }
  for (auto& [key, e] : icons) RemoveTray(e.tray);
}

}  // namespace tv::desktop

BOOL Shell_NotifyIconW(DWORD dwMessage, PNOTIFYICONDATAW lpData) {
  using namespace tv::desktop;
  if (!lpData || lpData->cbSize < offsetof(NOTIFYICONDATAW, szTip)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const Key key{lpData->hWnd, lpData->uID};
  bool balloon = false;
  QPointer<QSystemTrayIcon> removed;
  {
    std::lock_guard lock(R().mutex);
    auto it = R().icons.find(key);
    switch (dwMessage) {
      case NIM_ADD: {
        if (it != R().icons.end()) return FALSE;
        Entry e;
        e.state.owner = key.first;
        e.state.id = key.second;
        balloon = Apply(e.state, *lpData);
        R().icons.emplace(key, std::move(e));
        break;
      }
      case NIM_MODIFY:
        if (it == R().icons.end()) return FALSE;
        balloon = Apply(it->second.state, *lpData);
        break;
      case NIM_DELETE:
        if (it == R().icons.end()) return FALSE;
        removed = it->second.tray;
        R().icons.erase(it);
        break;
      case NIM_SETFOCUS:
      case NIM_SETVERSION:
        return it != R().icons.end();
      default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
  }
  if (dwMessage == NIM_DELETE) RemoveTray(removed);
  else OnGuiThread([key, balloon] { SyncTray(key, balloon); });
  return TRUE;
}
