// CKeyboard: the on-screen keyboard, a modal dialog (template 184) of 110 key buttons in picker
// key order (the keys and the five mouse entries) on which the user ticks up to six keys, the
// physical keyboard ticking them too. The result is a remap target bitmap and the number of
// ticked buttons.
//
// The buttons and their captions are the process-wide g_KeyboardButtons and
// g_KeyboardButtonText (global-object row KeyboardButtons); the buttons' places are those of the
// key geometry's on-screen keyboard (keys/KeyGeometry.h), the same the dialog template carries.
#pragma once

#include <array>
#include <memory>

#include "protocol/RemapTable.h"
#include "keys/GlobalObjects.h"
#include "keys/KeyOrder.h"
#include "platform/mfc/AfxMsg.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/string/CString.h"
#include "ui/GdipButton.h"

inline constexpr int KEYBOARD_BUTTON_COUNT = KEY_PICKER_COUNT;  // 110
inline constexpr int KEYBOARD_TICK_MAX = 6;

// Button index (picker key order) -> control id of template 184.
extern const std::array<UINT, KEYBOARD_BUTTON_COUNT> g_auKeyboardButtonIds;

// The on-screen keyboard's buttons and captions; built by their global-object row, empty (null)
// outside it.
extern std::unique_ptr<CGdipButton[]> g_KeyboardButtons;
extern std::unique_ptr<CString[]> g_KeyboardButtonText;

// Fills the row KeyboardButtons.
void FillKeyboardGlobalSlots(CGlobalObjectSlots& slots);

// The target bit of button nIndex (picker order): byte and mask; FALSE for no button.
BOOL KeyboardButtonBit(int nIndex, BYTE& byByte, BYTE& byMask);
// The button (picker order) of a USB HID keyboard usage, -1 for a usage no button stands for.
int KeyboardButtonOfHidUsage(UINT nUsage);

class CKeyboard : public CDialogEx {
 public:
  enum { IDD = 184 };

  explicit CKeyboard(CWnd* pParent = nullptr);
  ~CKeyboard() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // A key released on the physical keyboard (raw input): ticks or unticks its button as a click
  // does. Virtual-key code 255 and keys without a button are ignored.
  void KeyUp(UINT nVk, UINT nScan, UINT nFlags);
  // The button's look follows its check state; more than six ticked: the limit message and the
  // button is unticked again. TRUE when the tick stands.
  BOOL ToggleKey(UINT nID, int nIndex);
  int CountTicked() const;

  BYTE m_abyTarget[KEY_REMAP_BITMAP_SIZE]{};  // the result
  int m_nTicked = 0;                          // ticked buttons
  CGdipButton m_btnOK;                        // control 1
  CGdipButton m_btnCancel;                    // control 2

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnKeyButton(UINT nID);

 private:
  BOOL m_bBackgroundHanded = FALSE;

  DECLARE_MESSAGE_MAP()
};

// The open on-screen keyboard (set by its constructor, cleared by its destructor), or nullptr.
extern CKeyboard* g_pKeyboardDlg;
