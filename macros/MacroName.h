// CMacroName: the small modal dialog in which the user names a new PC macro or renames one.
// The caller hands it the record to name (a new empty record, or a copy of the macro); the
// dialog edits the record's name in place, proposes "Macro <n>" for a new macro and ends with
// IDOK only when the name is acceptable: not empty, held by no other PC macro, and storable in
// the keyboard's 20-byte name field.
#pragma once

#include "macros/MacroModel.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/AfxMsg.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/mfc/CGdiObject.h"
#include "ui/ColorEdit.h"
#include "ui/GdipButton.h"

#include "res/ResourceIds.h"
inline constexpr UINT IDC_MACRO_NAME_EDIT = 1019;
inline constexpr UINT IDC_MACRO_NAME_FOCUS = 1046;
// The edit takes at most this many characters.
inline constexpr int MACRO_NAME_MAX_CHARS = 19;

class CMacroName : public CDialogEx {
 public:
  explicit CMacroName(CWnd* pParent = nullptr);
  ~CMacroName() override;

  CFont m_font;
  Gdiplus::Bitmap* m_pBackground = nullptr;
  CGdipButton m_btnOK;
  CGdipButton m_btnCancel;
  CColorEdit m_editName;
  CBrush m_brush;
  MacroRecord* m_pMacro = nullptr;  // the record being named
  BOOL m_bRename = FALSE;           // the title says "Rename Macro"
  int m_nSkipIndex = -1;            // the index the duplicate check skips

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  afx_msg void OnBnClickedOk();
  afx_msg void OnBnClickedCancel();
  afx_msg void OnFocusName();
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  DECLARE_MESSAGE_MAP()
};

// The names a keyboard can hold: not empty, and encodable in the keyboard's code page within
// its 20-byte name field.
BOOL IsDeviceMacroNameValid(const CString& strName);
// "<format with %d>" with the smallest n >= 1 that no PC macro has.
CString MakeFreeMacroName(const char16_t* pszFormat);
