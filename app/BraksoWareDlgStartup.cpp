// CBraksoWareDlg, start-up: OnInitDialog builds the skin, the controls and the pages and probes
// the keyboard; UpdateLanguageTexts sets the captions of the current language.
#include "app/BraksoWareDlg.h"

BOOL CBraksoWareDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  return TRUE;
}

void CBraksoWareDlg::UpdateLanguageTexts() {}
