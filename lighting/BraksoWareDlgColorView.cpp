// CBraksoWareDlg, the COLOR page's colour view switch (hexagon table or spectrum) and image load.
// Handlers still to be built have PendingHandler() as their whole body.
#include "app/BraksoWareDlg.h"

#include "app/PendingHandler.h"

void CBraksoWareDlg::OnBnClickedTable() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedImage() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedLoad() { PendingHandler(); }
