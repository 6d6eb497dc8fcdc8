// CAddMouse: the modal mouse item dialog (template 131): a mouse button with its action, a wheel
// step, or a cursor position (absolute, or relative to the previous capture). The position hot
// key (F10) captures the cursor; in add mode each capture and ADD inserts the item into the
// current macro at once.
#pragma once

#include "macros/MacroModel.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/CComboBox.h"
#include "macros/MacroDialogFrame.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/string/CString.h"
#include "ui/ColorEdit.h"
#include "ui/GdipButton.h"

// What the dialog's controls say.
struct MouseItemChoice {
  int nButton = 0;   // 0 not used, 1 left, 2 right, 3 middle, 4 backward, 5 forward
  int nAction = 0;   // 0 none, 1 press, 2 release, 3 click
  BOOL bWheel = FALSE;
  int nWheelDir = 0;  // 0 none, 1 down, 2 up
  BOOL bIncludePos = FALSE;
  BOOL bAbsolute = FALSE;
  LONG x = 0, y = 0;
};

// The item the choice makes ({2, x, y, flags}).
MacroItem BuildMouseItem(const MouseItemChoice& c);
// An item worth inserting: a flag outside the absolute bit and the "*SI" mark.
BOOL IsMeaningfulMouseItem(const MacroItem& item);
// The controls that show an item.
MouseItemChoice MouseChoiceFromItem(const MacroItem& item);

class CAddMouse : public CMacroDialog {
 public:
  enum { IDD = 131 };
  CAddMouse();
  ~CAddMouse() override;

  int m_nAction = 0;
  int m_nWheelDir = 0;
  int m_nPosKind = 1;  // 1 absolute, 2 relative
  MacroItem m_item;
  int m_nDelay = 33;
  BOOL m_bEditMode = FALSE;
  BOOL m_bCaptured = FALSE;
  BOOL m_bHasCapture = FALSE;
  MouseItemChoice m_choice;
  POINT m_ptLive{0, 0};
  CString m_strTitle;

  // The router's side.
  void ShowCursorPosition(POINT pt);
  void CapturePosition();
  // Reads the controls into m_choice and m_item and stores the choice in the settings.
  void BuildFromControls();
  void InsertMouseFromControls();
  void SyncScreenSize();

  CComboBox m_boxButton;  // 1497
  CGdipButton m_radPress, m_radRelease, m_radClick;  // 1030, 1015, 1017
  CGdipButton m_chkWheel, m_radWheelUp, m_radWheelDown;  // 1012, 1036, 1037
  CGdipButton m_chkIncludePos, m_radAbsolute, m_radRelative, m_chkAbsolute;  // 1499, 1033, 1016, 1018
  CColorEdit m_editDelay, m_editLiveX, m_editLiveY, m_editX, m_editY, m_editWidth, m_editHeight;
  CGdipButton m_btnAdd, m_btnOK, m_btnCancel;
  CFont m_font;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnButtonBox();
  afx_msg void OnActionRadio(UINT nId);
  afx_msg void OnWheelCheck();
  afx_msg void OnWheelRadio(UINT nId);
  afx_msg void OnIncludePos();
  afx_msg void OnPosRadio(UINT nId);
  afx_msg void OnAdd();
  afx_msg void OnSyncScreen();
  afx_msg void OnSetFocusCmd();
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);

 private:
  void ShowChoice();
  void SaveSettings();
  DECLARE_MESSAGE_MAP()
};
