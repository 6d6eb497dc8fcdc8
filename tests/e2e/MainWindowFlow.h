// What the main window's flows share: the controls' places, and a fixture that starts the
// software keyboard and the program, clicks Start and reads areas of the window.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/MainWindowControls.h"
#include "e2e/ShellSession.h"

namespace tv::e2e {

class MainWindowFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = MissingTools();
    if (!missing.empty()) GTEST_SKIP() << "e2e needs " << missing << " (scripts/setup installs them)";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    session = std::make_unique<ShellSession>(std::string(info->test_suite_name()) + "." + info->name());
    ASSERT_EQ(session->SetupError(), "");
  }
  void TearDown() override {
    if (session && HasFailure()) {
      std::cerr << "artifacts and logs: " << session->Artifacts() << "\n"
                << "program log:\n" << session->ProgramLog() << "\n";
    }
    session.reset();
  }

  // The program (with the keyboard started first unless told otherwise), its launcher and
  // Start: the main window, painted.
  std::optional<TopWindow> OpenMainWindow(bool startKeyboard = true) {
    if (startKeyboard) {
      EXPECT_TRUE(session->StartKeyboard()) << "the software keyboard did not start";
    }
    return session->OpenMainWindow();
  }

  // The software keyboard's state, as its "state" command tells it (empty when it does not answer).
  std::string State() {
    const auto answer = session->Keyboard().Send("state");
    return answer && answer->ok ? answer->text : std::string();
  }
  // The pixels of an area of the window, row by row (0xRRGGBB).
  std::optional<std::vector<uint32_t>> Pixels(unsigned long window, const Control& area) {
    return session->Screen().Pixels(window, area.x, area.y, area.width, area.height);
  }
  // Waits until the window's picture has stood still for 300 ms.
  void Settle(unsigned long window) { session->Screen().WaitForSettledPicture(window, 10s, 300ms); }

  // The look of an area of the window (a hash of its pixels).
  std::optional<uint64_t> Hash(unsigned long window, const Control& area) {
    const auto summary = session->Screen().Summarize(window, area.x, area.y, area.width, area.height);
    if (!summary) return std::nullopt;
    return summary->hash;
  }

  // With the keyboard attached the window reads the keyboard back after Start: on a fresh
  // account that ends in ".Default" (written whole), then the wait box closes and the polling
  // page is up. The lower panel's look then, or nothing when the read-back did not end so.
  std::optional<uint64_t> WaitForFirstPage(unsigned long window) {
    const std::filesystem::path defaultProfile = session->Home() / "Documents" / "Tandrel Vrel" / ".Default.WKD";
    const bool written = XScreen::WaitUntil(
        [&] {
          std::error_code ec;
          return std::filesystem::file_size(defaultProfile, ec) == kProfileRecordSize && !ec;
        },
        90s);
    session->Note(written ? ".Default.WKD is there" : "no .Default.WKD");
    if (!written) return std::nullopt;
    // The wait box is a window of its own.
    const bool boxClosed = XScreen::WaitUntil(
        [&] {
          for (const auto& top : session->Screen().TopLevels())
            if (top.viewable && top.id != window) return false;
          return true;
        },
        30s);
    session->Note(boxClosed ? "the first page is up" : "the read-back's wait box stays open");
    if (!boxClosed || !session->Screen().WaitForSettledPicture(window, 20s, 500ms)) return std::nullopt;
    return Hash(window, kLowerPanel);
  }

  // Clicks the control and waits until the area shows something else; the area's new look.
  std::optional<uint64_t> ClickAndWaitForChange(unsigned long window, const Control& control, const Control& area,
                                                const std::string& what) {
    const auto before = Hash(window, area);
    session->Note("click " + what);
    if (!session->Click(window, control.CentreX(), control.CentreY())) return std::nullopt;
    std::optional<uint64_t> after;
    const bool changed = XScreen::WaitUntil(
        [&] {
          after = Hash(window, area);
          return after && after != before;
        },
        10s);
    EXPECT_TRUE(changed) << what << " changed nothing on the screen";
    return changed ? after : std::nullopt;
  }

  // Clicks the control again and again until the area no longer looks like `from` (a button
  // the read-back has still to enable), then lets it finish drawing; the area's look.
  std::optional<uint64_t> ClickUntilChanged(unsigned long window, const Control& control, const Control& area,
                                            std::optional<uint64_t> from, const std::string& what) {
    session->Note("click " + what + " until it comes up");
    const bool changed = XScreen::WaitUntil(
        [&] {
          session->Click(window, control.CentreX(), control.CentreY());
          return XScreen::WaitUntil([&] { return Hash(window, area) != from; }, 1s);
        },
        30s);
    if (!changed) return std::nullopt;
    XScreen::WaitUntil([] { return false; }, 500ms);
    return Hash(window, area);
  }

  // The newest viewable top-level window other than `except` (a popup menu, a dialog).
  std::optional<TopWindow> NewTopLevel(unsigned long except, const std::string& what) {
    std::optional<TopWindow> found;
    XScreen::WaitUntil(
        [&] {
          for (const auto& top : session->Screen().TopLevels())
            if (top.viewable && top.id != except && top.width > 0 && top.height > 0) found = top;
          return found.has_value();
        },
        10s);
    session->Note(found ? what + " is up" : what + " did not come up");
    return found;
  }

  std::unique_ptr<ShellSession> session;
};

}  // namespace tv::e2e
