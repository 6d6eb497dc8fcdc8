// CBraksoWareDlg, keyboard options: layout, key count, knob function and polling rate.
// Handlers still to be built have PendingHandler() as their whole body.
#include "app/BraksoWareDlg.h"

#include "app/PendingHandler.h"

void CBraksoWareDlg::OnBnClickedUs() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedUk() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedKr() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedWindowsKey() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedKeyValue() { PendingHandler(); }

void CBraksoWareDlg::OnMenuKeyValue87() { PendingHandler(); }

void CBraksoWareDlg::OnMenuKeyValue84() { PendingHandler(); }

void CBraksoWareDlg::OnMenuKeyValue86() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedWheel() { PendingHandler(); }

void CBraksoWareDlg::OnKnobVolume() { PendingHandler(); }

void CBraksoWareDlg::OnKnobPrevNext() { PendingHandler(); }

void CBraksoWareDlg::OnKnobMonitor() { PendingHandler(); }

void CBraksoWareDlg::OnKnobKeyboard() { PendingHandler(); }

void CBraksoWareDlg::OnKnobScroll() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedKnobButton(UINT) { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedRate1000() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedRate2000() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedRate4000() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedRate8000() { PendingHandler(); }
