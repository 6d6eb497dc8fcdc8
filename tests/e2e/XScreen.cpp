#include "e2e/XScreen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstddef>
#include <set>
#include <thread>

namespace tv::e2e {

namespace {

// A window may go away between listing it and asking about it; that is no failure here.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// The pixels of an area inside a viewable window (XDestroyImage frees them); nullptr when the
// window is not shown or the area does not lie wholly inside it.
XImage* GrabArea(Display* display, unsigned long id, int left, int top, int width, int height) {
  if (!display) return nullptr;
  XWindowAttributes attrs{};
  if (!XGetWindowAttributes(display, id, &attrs) || attrs.map_state != IsViewable) return nullptr;
  if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > attrs.width || top + height > attrs.height)
    return nullptr;
  return XGetImage(display, id, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                   ZPixmap);
}

}  // namespace

XScreen::XScreen(const std::string& display) {
  XSetErrorHandler(IgnoreXErrors);
  m_display = XOpenDisplay(display.c_str());
}

XScreen::~XScreen() {
  if (m_display) XCloseDisplay(m_display);
}

std::string XScreen::Title(unsigned long id) {
  const Atom netName = XInternAtom(m_display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(m_display, id, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data && type == utf8 && format == 8) {
    title.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data) XFree(data);
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(m_display, id, &name) && name) title = name;
    if (name) XFree(name);
  }
  return title;
}

std::vector<TopWindow> XScreen::TopLevels() {
  std::vector<TopWindow> out;
  if (!m_display) return out;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return out;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(m_display, children[i], &attrs)) continue;
    if (attrs.c_class == InputOnly) continue;
    TopWindow w;
    w.id = children[i];
    w.title = Title(children[i]);
    w.x = attrs.x;
    w.y = attrs.y;
    w.width = attrs.width;
    w.height = attrs.height;
    w.viewable = attrs.map_state == IsViewable;
    out.push_back(std::move(w));
  }
  if (children) XFree(children);
  return out;
}

std::vector<TopWindow> XScreen::Visible(const std::string& title) {
  std::vector<TopWindow> out;
  for (auto& w : TopLevels())
    if (w.viewable && w.title == title) out.push_back(std::move(w));
  return out;
}

std::optional<TopWindow> XScreen::Find(unsigned long id) {
  for (auto& w : TopLevels())
    if (w.id == id) return w;
  return std::nullopt;
}

std::optional<TopWindow> XScreen::TopMost() {
  auto all = TopLevels();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->viewable) return *it;
  return std::nullopt;
}

int XScreen::StackIndex(unsigned long id) {
  const auto all = TopLevels();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].id == id) return static_cast<int>(i);
  return -1;
}

std::optional<PictureSummary> XScreen::Summarize(unsigned long id) {
  if (!m_display) return std::nullopt;
  XWindowAttributes attrs{};
  if (!XGetWindowAttributes(m_display, id, &attrs)) return std::nullopt;
  return Summarize(id, 0, 0, attrs.width, attrs.height);
}

std::optional<PictureSummary> XScreen::Summarize(unsigned long id, int left, int top, int width, int height) {
  XImage* image = GrabArea(m_display, id, left, top, width, height);
  if (!image) return std::nullopt;
  PictureSummary s;
  uint64_t hash = 1469598103934665603ull;  // FNV-1a over every pixel
  std::set<unsigned long> colours;
  const bool direct = image->bits_per_pixel == 32;  // the usual 24-bit screen: read the rows as they are
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image->data + static_cast<ptrdiff_t>(y) * image->bytes_per_line);
    for (int x = 0; x < width; ++x) {
      const unsigned long p = direct ? (row[x] & 0xFFFFFFu) : XGetPixel(image, x, y);
      hash = (hash ^ p) * 1099511628211ull;
      if (x % 7 == 0 && y % 7 == 0 && colours.size() < 4096) colours.insert(p);
    }
  }
  XDestroyImage(image);
  s.hash = hash;
  s.sampledColours = static_cast<int>(colours.size());
  return s;
}

std::optional<std::vector<uint32_t>> XScreen::Pixels(unsigned long id, int left, int top, int width, int height) {
  XImage* image = GrabArea(m_display, id, left, top, width, height);
  if (!image) return std::nullopt;
  std::vector<uint32_t> out;
  out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFFu));
  XDestroyImage(image);
  return out;
}

unsigned long XScreen::CoverScreen() {
  if (!m_display) return 0;
  const int screen = DefaultScreen(m_display);
  const Window w = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0,
                                       static_cast<unsigned>(DisplayWidth(m_display, screen)),
                                       static_cast<unsigned>(DisplayHeight(m_display, screen)), 0,
                                       BlackPixel(m_display, screen), WhitePixel(m_display, screen));
  XStoreName(m_display, w, "e2e cover");
  XMapRaised(m_display, w);
  XSync(m_display, False);
  return w;
}

bool XScreen::WaitUntil(const std::function<bool()>& test, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (test()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return test();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool XScreen::WaitForSettledPicture(unsigned long id, std::chrono::milliseconds timeout,
                                    std::chrono::milliseconds quiet) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::optional<uint64_t> last;
  auto since = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < deadline) {
    const auto s = Summarize(id);
    const auto now = std::chrono::steady_clock::now();
    if (!s || s->sampledColours < 2) {
      last.reset();
    } else if (!last || *last != s->hash) {
      last = s->hash;
      since = now;
    } else if (now - since >= quiet) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
  return false;
}

}  // namespace tv::e2e
