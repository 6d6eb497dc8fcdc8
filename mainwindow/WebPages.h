// The maker's web pages that the program opens in the user's browser. Every address is on the
// web host of the program's settings (device/ServerSettings.h), with the page's fixed path.
#pragma once

#include "platform/string/CString.h"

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

// What the user is told when nothing could open the target (a web address, or a folder or
// file): the text with the target in it, for the program's message box.
CString OpenFailureText(const CString& strTarget);
// From now on every open that fails (ShellExecuteW "open", any thread) tells the user in the
// program's message box, on the UI thread, and shows the address. Called once at start-up.
void TellWhenNothingOpens();
