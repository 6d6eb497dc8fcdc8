#include "ui/FailureMessage.h"

#include "platform/string/CString.h"
#include "platform/mfc/CWinApp.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/user/WinUser.h"
#include "ui/CustomMessageBox.h"
#include "ui/Texts.h"

namespace {

constexpr DWORD kMessageBoxSettleMs = 20;

void ShowNow(UINT nTextId) {
  if (CloseCustomMessageBox()) Sleep(kMessageBoxSettleMs);
  CCustomMessageBox box;
  box.m_strMessage = LoadText(nTextId);
  box.MarkAsFailureReport();
  box.DoModal();
}

}  // namespace

void ShowFailureMessage(UINT nTextId) {
  if (tv::platform::IsUiThread()) {
    ShowNow(nTextId);
  } else {
    tv::platform::PostToUiThread([nTextId] { ShowNow(nTextId); });
  }
}
