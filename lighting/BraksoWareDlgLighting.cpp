// CBraksoWareDlg, lighting: effect buttons and menus, sliders, layers, LED test and LED reset.
// Handlers still to be built have PendingHandler() as their whole body.
#include "app/BraksoWareDlg.h"

#include "app/PendingHandler.h"

void CBraksoWareDlg::OnBnClickedMode() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedWave() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedKeyTouch() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedPreSetMode() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedSideLed() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedBottomLed() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedKeyLed() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedKeyMask() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedKeyMaskClear() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedOn() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedBreathOn() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedColorLayer() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedMaskLayer() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedSpmOn() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedSpmOff() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedAll() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedFrontLed() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedStartLedTest() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedReset() { PendingHandler(); }

void CBraksoWareDlg::OnHScroll(UINT, UINT, CScrollBar*) { PendingHandler(); }

void CBraksoWareDlg::OnVScroll(UINT, UINT, CScrollBar*) { PendingHandler(); }

void CBraksoWareDlg::OnWaveMode(UINT) { PendingHandler(); }

void CBraksoWareDlg::OnKeyTouchMode(UINT) { PendingHandler(); }

void CBraksoWareDlg::OnSideLedMode(UINT) { PendingHandler(); }

void CBraksoWareDlg::OnBottomLedMode(UINT) { PendingHandler(); }

void CBraksoWareDlg::OnPresetMode(UINT) { PendingHandler(); }

void CBraksoWareDlg::OnWaveOff() { PendingHandler(); }

void CBraksoWareDlg::OnPresetOff() { PendingHandler(); }

void CBraksoWareDlg::OnLedOnOff() { PendingHandler(); }

void CBraksoWareDlg::OnKeyLed() { PendingHandler(); }

void CBraksoWareDlg::OnKeyMask() { PendingHandler(); }

void CBraksoWareDlg::OnKeyTouchOff() { PendingHandler(); }

void CBraksoWareDlg::OnSideLedMode11() { PendingHandler(); }

void CBraksoWareDlg::ResetLedSettings() { PendingHandler(); }
