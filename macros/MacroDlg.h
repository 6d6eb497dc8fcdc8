// CMacroDlg: the MACRO page, a borderless child dialog of the main window (template 788,
// 1,140 x 350) that lists the PC macros, their items and the keyboard's macros. The main
// window's start-up creates it hidden.
#pragma once

#include "device/DeviceUpdate.h"
#include "platform/desktop/RawInput.h"
#include "platform/mfc/AfxMsg.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/mfc/CString.h"

// CMacroDlg::m_nModel 5 places the keyboard's macro block at 0x60000.
inline constexpr int MACRO_PAGE_MODEL = 5;

class CMacroDlg : public CDialogEx {
 public:
  enum { IDD = 788 };

  explicit CMacroDlg(CWnd* pParent = nullptr);
  ~CMacroDlg() override;

  // Empties the keyboard's macro memory; asks first when bConfirm is TRUE.
  void DeleteAllDeviceMacros(BOOL bConfirm);
  // Reloads the page's captions and column titles.
  void UpdateMacroPageTexts();
  // The raw-input router's mouse side: passes the record to the open macro dialog.
  void DispatchRawMouse(const RAWMOUSE* pMouse);

  CDeviceUpdate m_DeviceUpdate;  // addressed to the keyboard
  int m_nModel = MACRO_PAGE_MODEL;
  CString m_strMacroFile;        // the current macro file

  DECLARE_MESSAGE_MAP()
};

// Re-reads the PC macro file and refills the page's lists and memory bar.
void ReloadMacroLists();
// The raw-input router's keyboard side: passes the record to the open macro dialog.
void DispatchRawKeyboard(const RAWKEYBOARD* pKeyboard);
