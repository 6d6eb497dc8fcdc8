// The maker's web pages that the program opens in the user's browser. Every address is on the
// web host of the program's settings (app/ServerSettings.h), with the page's fixed path.
#pragma once

#include "platform/mfc/CString.h"

enum class WebPage {
  Homepage,        // the site's root
  KeyboardManual,  // the keyboard's installation guide
  Feedback,        // the contact page
  MacroHelp,       // the help page of the MACRO page
};

// The page's address on the web host in use.
CString WebPageAddress(WebPage page);
// Opens the page in the user's browser ("open"); TRUE when the browser could be started.
BOOL OpenWebPage(WebPage page);
