// CBraksoWareDlg, the effect captions and the popup menu builders of the main window.
// Handlers still to be built have PendingHandler() as their whole body.
#include "app/BraksoWareDlg.h"

#include "app/PendingHandler.h"

void CBraksoWareDlg::SetSideLedCaption() { PendingHandler(); }

void CBraksoWareDlg::SetKeyTouchCaption() { PendingHandler(); }

void CBraksoWareDlg::SetStaticPresetCaption() { PendingHandler(); }

void CBraksoWareDlg::SetRgbEffectCaption() { PendingHandler(); }

CMenuXP* CBraksoWareDlg::BuildSideLedMenu() { return PendingHandler<CMenuXP*>(); }

CMenuXP* CBraksoWareDlg::BuildBottomLedMenu() { return PendingHandler<CMenuXP*>(); }

CMenuXP* CBraksoWareDlg::BuildTrayMenu() { return PendingHandler<CMenuXP*>(); }

CMenuXP* CBraksoWareDlg::BuildWaveModeMenu() { return PendingHandler<CMenuXP*>(); }

CMenuXP* CBraksoWareDlg::BuildPresetMenu() { return PendingHandler<CMenuXP*>(); }

CMenuXP* CBraksoWareDlg::BuildRgbEffectMenu() { return PendingHandler<CMenuXP*>(); }

CMenuXP* CBraksoWareDlg::BuildKeyCountMenu() { return PendingHandler<CMenuXP*>(); }

CMenuXP* CBraksoWareDlg::BuildKeyTouchMenu() { return PendingHandler<CMenuXP*>(); }

CMenuXP* CBraksoWareDlg::BuildWheelMenu() { return PendingHandler<CMenuXP*>(); }

CMenuXP* CBraksoWareDlg::BuildProfileMenu() { return PendingHandler<CMenuXP*>(); }
