#include "macros/MacroDlg.h"

#include "app/PendingHandler.h"

CMacroDlg::CMacroDlg(CWnd* pParent) : CDialogEx(IDD, pParent) {
  m_DeviceUpdate.m_usVID = KEYBOARD_VENDOR_ID;
  m_DeviceUpdate.m_usPID = KEYBOARD_PRODUCT_ID;
}

CMacroDlg::~CMacroDlg() = default;

void CMacroDlg::DeleteAllDeviceMacros(BOOL) { PendingHandler(); }

void CMacroDlg::UpdateMacroPageTexts() { PendingHandler(); }

void ReloadMacroLists() { PendingHandler(); }

BEGIN_MESSAGE_MAP(CMacroDlg, CDialogEx)
END_MESSAGE_MAP()
