#include "mainwindow/PageTexts.h"

#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/MainWindowGlobals.h"

namespace {

void StoreAndShow(CString& strStored, const CString& strText, const RECT& rcArea) {
  if (strStored == strText) return;
  strStored = strText;
  if (g_pMainDlg && g_pMainDlg->GetSafeHwnd()) g_pMainDlg->InvalidateRect(&rcArea, FALSE);
}

}  // namespace

void SetHoverKeyText(CString strText) { StoreAndShow(g_strHoverKeyText, strText, kHoverKeyTextRect); }

void SetKeyInfoText(CString strText) { StoreAndShow(g_strKeyInfoText, strText, kKeyInfoTextRect); }

void SetComboKeyText(CString strText) { StoreAndShow(g_strComboKeyText, strText, kComboKeyTextRect); }
