// What the X server shows, read straight from it: the top-level windows (no window manager
// runs, so the program's windows are children of the root) with title, place, size and
// whether they are mapped, in stacking order, and the pixels of a window.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace tv::e2e {

struct TopWindow {
  unsigned long id = 0;
  std::string title;
  int x = 0, y = 0, width = 0, height = 0;
  bool viewable = false;
};

// A summary of a window's pixels: a hash (equal pictures, equal hashes) and how many distinct
// colours a sample of them holds (1 for a window that nothing has painted yet).
struct PictureSummary {
  uint64_t hash = 0;
  int sampledColours = 0;
};

class XScreen {
 public:
  explicit XScreen(const std::string& display);
  ~XScreen();
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;

  bool Connected() const { return m_display != nullptr; }
  // Top-level windows, bottom of the stack first.
  std::vector<TopWindow> TopLevels();
  // The mapped top-level windows with exactly this title, bottom of the stack first.
  std::vector<TopWindow> Visible(const std::string& title);
  std::optional<TopWindow> Find(unsigned long id);
  // The mapped top-level window on top of all others.
  std::optional<TopWindow> TopMost();
  // Position in the stack among all top-level windows (0 = bottom); -1 when not there.
  int StackIndex(unsigned long id);
  // The whole window, or the part of it at x, y (window pixels) of that size.
  std::optional<PictureSummary> Summarize(unsigned long id);
  std::optional<PictureSummary> Summarize(unsigned long id, int x, int y, int width, int height);
  // The colours (0xRRGGBB) of an area of a window (window pixels), row by row.
  std::optional<std::vector<uint32_t>> Pixels(unsigned long id, int x, int y, int width, int height);
  // A plain window of the test's own over the whole screen, on top of every other: what a
  // program must come forward through. Returns its id (0 on failure).
  unsigned long CoverScreen();

  // Polls `test` every 50 ms until it holds or the time is up (the last answer is returned).
  static bool WaitUntil(const std::function<bool()>& test, std::chrono::milliseconds timeout);
  // Waits for a mapped window's picture to be painted and to stay the same for `quiet`.
  bool WaitForSettledPicture(unsigned long id, std::chrono::milliseconds timeout,
                             std::chrono::milliseconds quiet = std::chrono::milliseconds(250));

 private:
  std::string Title(unsigned long id);

  _XDisplay* m_display = nullptr;
};

}  // namespace tv::e2e
