// CBraksoWareDlg, the key-function palette: categories and function buttons.
// Handlers still to be built have PendingHandler() as their whole body.
#include "app/BraksoWareDlg.h"

#include "app/PendingHandler.h"

void CBraksoWareDlg::OnBnClickedCategoryDefault() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedCategoryKeyboard() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedCategoryMouse() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedCategoryMultimedia() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedCategoryMacro() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedFunction(UINT) { PendingHandler(); }
