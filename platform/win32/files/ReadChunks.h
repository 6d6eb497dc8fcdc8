// Reading an open file descriptor to its end, a buffer at a time.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace tv {

// Reads fd into buf (nBuf bytes) until the end of the file, again where a signal cut a read
// short, and hands each chunk read to take(buf, count); take returns false to stop reading.
// Returns 0 at the end of the file or when take stopped, else the errno of the failed read.
// The descriptor stays open.
template <class Take>
int ReadChunks(int fd, char* buf, std::size_t nBuf, Take&& take) {
  for (;;) {
    const ssize_t n = ::read(fd, buf, nBuf);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (!take(static_cast<const char*>(buf), static_cast<std::size_t>(n))) return 0;
  }
}

}  // namespace tv
