#include "mainwindow/WebPages.h"

#include "device/ServerSettings.h"
#include "platform/desktop/Shell.h"
#include "platform/win32/user/WinUser.h"
#include "res/ResourceIds.h"
#include "ui/CustomMessageBox.h"
#include "ui/Texts.h"

namespace {

// Paths below the web host (which ends with "/").
constexpr char16_t kManualPath[] = u"installation-guide/qx4410zt-brakso-tandrel-gaming-keyboard";
constexpr char16_t kFeedbackPath[] = u"pages/contact-us/";
constexpr char16_t kMacroHelpPath[] = u"en/macrohelp.htm";

}  // namespace

CString WebPageAddress(WebPage page) {
  const CString strHost = GetWebHostUrl();
  switch (page) {
    case WebPage::KeyboardManual: return strHost + kManualPath;
    case WebPage::Feedback: return strHost + kFeedbackPath;
    case WebPage::MacroHelp: return strHost + kMacroHelpPath;
    case WebPage::Homepage: break;
  }
  return strHost;
}

BOOL OpenWebPage(WebPage page) {
  const CString strAddress = WebPageAddress(page);
  const auto hResult = ShellExecuteW(nullptr, u"open", strAddress, nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(hResult) > 32 ? TRUE : FALSE;
}

CString OpenFailureText(const CString& strTarget) {
  // Anything with a scheme ("https:", "mailto:") is an address; a path is a folder or a file.
  const std::u16string target(strTarget.GetString());
  const bool bAddress = target.find(u"://") != std::u16string::npos || target.rfind(u"mailto:", 0) == 0;
  CString strFormat;
  strFormat = LoadText(bAddress ? IDS_OPEN_ADDRESS_FAILED : IDS_OPEN_FOLDER_FAILED);
  CString strText;
  strText.Format(strFormat, strTarget.GetString());
  return strText;
}

void TellWhenNothingOpens() {
  tv::desktop::SetOpenFailureHandler([](const std::u16string& target) {
    const CString strText = OpenFailureText(CString(target.c_str()));
    tv::platform::PostToUiThread([strText] {
      CCustomMessageBox box;
      box.m_nType = kMessageBoxOk;
      box.m_strMessage = strText;
      box.DoModal();
    });
  });
}
