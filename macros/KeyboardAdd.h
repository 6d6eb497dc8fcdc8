// CKeyboardAdd: the modal on-screen keyboard (template 789) that the key item dialog opens with
// its KEY button. 105 key buttons in the arrangement of a full-size US keyboard; a click on a
// key closes the picker and hands back that key's USB HID keyboard usage.
#pragma once

#include <array>
#include <memory>

#include "keys/KeyOrder.h"
#include "platform/gdiplus/GdiPlus.h"
#include "macros/MacroDialogFrame.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/string/CString.h"
#include "ui/GdipButton.h"

// One key of the picker, in picker key order.
struct KeyboardAddKey {
  UINT nCtrlId;
  BYTE byUsage;
  short x, y, cx, cy;
  UINT nImage, nAltImage;
};
inline constexpr int KEYBOARD_ADD_KEY_COUNT = KEY_PICKER_KEY_COUNT;  // 105
inline constexpr int KEYBOARD_ADD_ISO_INDEX = 75;                     // hidden
extern const std::array<KeyboardAddKey, KEYBOARD_ADD_KEY_COUNT> g_KeyboardAddKeys;
// The index of the key with this control id, -1 when none.
int FindKeyboardAddKey(UINT nCtrlId);

// The picker's key buttons and their captions (a row of the process-wide objects).
using KeyboardAddButtonArray = std::array<CGdipButton, KEYBOARD_ADD_KEY_COUNT>;
extern std::unique_ptr<KeyboardAddButtonArray> g_KeyboardAddButtons;
extern std::unique_ptr<std::array<CString, KEYBOARD_ADD_KEY_COUNT>> g_KeyboardAddButtonText;

class CKeyboardAdd : public CMacroDialog {
 public:
  enum { IDD = 789 };
  explicit CKeyboardAdd(CWnd* pParent = nullptr);
  ~CKeyboardAdd() override;

  int m_nSelUsage = 0;
  CGdipButton m_btnOK, m_btnClose;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDestroy();

  DECLARE_MESSAGE_MAP()
};
