#include "app/WebPages.h"

#include "app/ServerSettings.h"
#include "platform/desktop/Shell.h"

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
