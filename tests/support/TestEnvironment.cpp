// Linked into every test program: where the sources and the artifact folder are, and the
// sanitizer settings of the checked build. These are compiled in rather than passed through
// the test runner's environment, so that running a test program by hand behaves the same.
// A value already in the environment wins.
#include <stdlib.h>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("TV_TEST_SOURCE_DIR", TV_TEST_SOURCE_DIR, 0);
    ::setenv("TV_TEST_ARTIFACTS", TV_TEST_ARTIFACTS, 0);
  }
};

TestEnvironment g_environment;

}  // namespace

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
// Every report fails the test program (ThreadSanitizer's exit code at its end); the toolkit's
// and the desktop libraries' own reports are suppressed by tests/tsan.supp.
const char* __tsan_default_options() {
  return "suppressions=" TV_TEST_SOURCE_DIR "/tests/tsan.supp:second_deadlock_stack=1:history_size=4";
}
}
#endif
