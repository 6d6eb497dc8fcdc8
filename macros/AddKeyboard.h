// CAddKeyboard: the modal key item dialog (template 847). In add mode the keys pressed while it
// is the foreground window make one stroke: from the first press until every key is let go
// again (a combination such as Ctrl + C is one stroke). The key field shows the stroke's keys;
// a new stroke replaces the one before. OK puts the stroke into the current macro, each press
// and release as a key item plus a pause, and Cancel drops it. In pick mode (editing one item)
// the last key pressed replaces the item's key and the item keeps its action. The KEY button
// opens the on-screen key picker, whose key is a stroke of its own (a press and a release).
#pragma once

#include <vector>

#include "macros/MacroModel.h"
#include "platform/desktop/RawInput.h"
#include "platform/gdiplus/GdiPlus.h"
#include "macros/MacroDialogFrame.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/string/CString.h"
#include "ui/ColorEdit.h"
#include "ui/GdipButton.h"

inline constexpr int ADD_KEYBOARD_MAX_HELD = 6;

class CAddKeyboard : public CMacroDialog {
 public:
  enum { IDD = 847 };
  CAddKeyboard();
  ~CAddKeyboard() override;

  std::vector<WORD> m_vecHeldKeys;
  MacroItem m_item;
  int m_nDelay = 33;
  BOOL m_bPickMode = FALSE;
  BOOL m_bKeyDown = FALSE;
  int m_nUsage = 0;
  CString m_strTitle;

  // The router's side: one keyboard record (only while the dialog is the foreground window).
  void OnRawKey(const RAWKEYBOARD* pKeyboard);
  // One key event of the macro, after the foreground and focus checks.
  void HandleKey(UINT nVk, UINT nFlags, UINT nMakeCode, BOOL bPress);
  void KeyDown(UINT nVk, UINT nFlags, UINT nMakeCode);
  void KeyUp(UINT nVk, UINT nFlags, UINT nMakeCode);
  // Makes the key item of m_nUsage (and adds it to the stroke in add mode); FALSE when the
  // usage has no row.
  BOOL MakeKeyItem();
  // A key chosen in the picker: its usage, entered as a press and a release in add mode.
  BOOL EnterPickedKey(int nUsage);
  // Add mode: the stroke's key items, each followed by a pause of the key delay, go into the
  // current macro; keys still held are released first. FALSE (and nothing inserted) when the
  // macro has no room for all of them.
  BOOL CommitStroke();
  // The key field's text for the stroke: the names of its keys in the order they were pressed.
  CString StrokeText() const;

  // Add mode: the key items of the last stroke, in order, not yet in the macro.
  std::vector<MacroItem> m_vecStroke;

  CColorEdit m_editKey;    // 1042
  CColorEdit m_editDelay;  // 1006
  CGdipButton m_btnKey;    // 1097
  CGdipButton m_btnOK, m_btnCancel;
  CFont m_font;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;

  afx_msg void OnKeyButton();
  afx_msg void OnFocusKeyEdit();
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);

  DECLARE_MESSAGE_MAP()
};
