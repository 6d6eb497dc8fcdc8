#include "platform/hid/HidEndpoint.h"

#include <unistd.h>

namespace tv::hid {

HidEndpoint::~HidEndpoint() { Close(); }

void HidEndpoint::Close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace tv::hid
