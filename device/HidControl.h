// CHidControl: the input listener's connection to the keyboard through hidapi. It holds the
// device handle (none until the keyboard is reopened); the listener reads input reports from it
// and the owner closes it when the keyboard leaves, a firmware update starts or the main window
// is destroyed.
#pragma once

#include "platform/hid/HidApi.h"

class CHidControl {
 public:
  CHidControl() = default;
  CHidControl(const CHidControl&) = delete;
  CHidControl& operator=(const CHidControl&) = delete;

  tv::hid_device* m_pDevice = nullptr;
};
