// The item dialogs' common delay rule, and CAddDelay: the modal dialog (template 130) that
// makes or edits one delay item.
#pragma once

#include <optional>

#include "macros/MacroModel.h"
#include "platform/gdiplus/GdiPlus.h"
#include "macros/MacroDialogFrame.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/string/CString.h"
#include "ui/ColorEdit.h"
#include "ui/GdipButton.h"
#include "res/ResourceIds.h"

inline constexpr UINT IDC_ITEM_DELAY_EDIT = 1006;

// The delay of an item dialog's edit: the number when it lies within 10..65535, else none.
std::optional<DWORD> ParseItemDelay(const CString& strText);
// The live delay rule of the key and mouse dialogs: below 10 becomes 10, above 65535 or
// negative becomes 65535.
DWORD ClampItemDelay(const CString& strText);

// The forms of a delay item, by its mode byte.
enum class DelayItemKind {
  Plain,       // milliseconds
  ClockTime,   // wait till a time of day
  WaitForKey,  // wait for a key's press or release
  Other,       // a mode this program does not know: shown as its number, kept as it is
};
DelayItemKind DelayKindOf(const MacroItem& item);

// A clock-time delay as the dialog shows it: "hh:mm:ss", "--" for each part the item does
// not give ("--:05:30" gives minutes and seconds).
CString FormatDelayClockTime(const MacroItem& item);
// Reads a time of day typed in that form into item (its time and the parts it gives). FALSE,
// and item unchanged, for anything else: a part out of range, or a part given after one that
// is not ("12:--:05").
BOOL ParseDelayClockTime(const CString& strText, MacroItem& item);
// A wait-for-key delay as the dialog shows it: the modifiers, the key's name and Down or Up
// ("Ctrl+Shift+A Up").
CString FormatDelayWaitKey(const MacroItem& item);
// What the delay edit shows first for an item being edited.
CString DelayEditText(const MacroItem& item);

// The delay dialog. In add mode it makes a plain delay of the milliseconds typed. In edit mode
// it shows the item in its own form: a plain delay its milliseconds, a clock-time delay its
// time (which may be changed), a wait-for-key delay its key (read only: this dialog has no way
// to pick a key; such items come in with macro files). OK with the text as it was shown returns
// the item unchanged.
class CAddDelay : public CMacroDialog {
 public:
  enum { IDD = 130 };
  CAddDelay();
  ~CAddDelay() override;

  int m_nDelay = 100;
  MacroItem m_item;  // nType 0: add mode

  CColorEdit m_editDelay;
  CGdipButton m_btnOK, m_btnCancel;
  CFont m_font;
  CString m_strTitle;
  BOOL m_bEditMode = FALSE;
  DelayItemKind m_kind = DelayItemKind::Plain;
  CString m_strShown;  // the edit's first text
  CString m_strKind;   // the line under the edit: the range of a plain delay, else the form

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);

  DECLARE_MESSAGE_MAP()
};
