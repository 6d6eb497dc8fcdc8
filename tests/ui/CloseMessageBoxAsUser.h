// Ending the program's open message box in a test as the user would end it: a failure box
// yields only to its OK button, so it gets that; any other box is closed as code closes it
// (a question so closed answers nothing).
#pragma once

#include "platform/win32/user/WinUser.h"
#include "ui/CustomMessageBox.h"

namespace tv::test {

// UI thread only.
inline void CloseMessageBoxAsUser() {
  CCustomMessageBox* box = g_pCustomMessageBox;
  const HWND hWnd = box ? box->GetSafeHwnd() : nullptr;
  if (hWnd && box->ReportsFailure()) {
    ::PostMessageW(hWnd, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(::GetDlgItem(hWnd, IDOK)));
    return;
  }
  CloseCustomMessageBox();
}

}  // namespace tv::test
