// Linked into every test program: where the sources and the artifact folder are, and the
// sanitizer settings of the checked build. These are compiled in rather than passed through
// the test runner's environment, so that running a test program by hand behaves the same.
// A value already in the environment wins.
#include <stdlib.h>

// Which sanitizer this build has: GCC says so with __SANITIZE_*__, clang with __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TV_TEST_ASAN 1
#endif
#if __has_feature(thread_sanitizer)
#define TV_TEST_TSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(TV_TEST_ASAN)
#define TV_TEST_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__) && !defined(TV_TEST_TSAN)
#define TV_TEST_TSAN 1
#endif

// ThreadSanitizer's settings: every report fails the program (its exit code at the end); the
// toolkit's and the desktop libraries' own reports are suppressed by tests/tsan.supp.
#define TV_TEST_TSAN_OPTIONS \
  "suppressions=" TV_TEST_SOURCE_DIR "/tests/tsan.supp:second_deadlock_stack=1:history_size=4"

namespace {

struct TestEnvironment {
  TestEnvironment() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("TV_TEST_SOURCE_DIR", TV_TEST_SOURCE_DIR, 0);
    ::setenv("TV_TEST_ARTIFACTS", TV_TEST_ARTIFACTS, 0);
#if defined(TV_TEST_TSAN)
    // The programs a test starts (the program itself, the shell driver) read the same settings.
    ::setenv("TSAN_OPTIONS", TV_TEST_TSAN_OPTIONS, 0);
#endif
  }
};

TestEnvironment g_environment;

}  // namespace

#if defined(TV_TEST_ASAN)
extern "C" {
const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0"; }
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
// Leaks inside system libraries that the program cannot free.
const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n"
         "leak:libdbus\n"
         "leak:libQt6\n"
         "leak:libX11\n"
         "leak:libxcb\n";
}
}
#endif

#if defined(TV_TEST_TSAN)
extern "C" {
const char* __tsan_default_options() { return TV_TEST_TSAN_OPTIONS; }
}
#endif
