// The item dialogs' common delay rule, and CAddDelay: the modal dialog (template 130) that
// makes or edits one delay item.
#pragma once

#include <optional>

#include "macros/MacroModel.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CString.h"
#include "ui/CColorEdit.h"
#include "ui/CGdipButton.h"

inline constexpr UINT IDS_DELAY_RANGE = 394;  // "Enter a delay time value between 10 and 65535."
inline constexpr UINT IDC_ITEM_DELAY_EDIT = 1006;

// The delay of an item dialog's edit: the number when it lies within 10..65535, else none.
std::optional<DWORD> ParseItemDelay(const CString& strText);
// The live delay rule of the key and mouse dialogs: below 10 becomes 10, above 65535 or
// negative becomes 65535.
DWORD ClampItemDelay(const CString& strText);

class CAddDelay : public CDialogEx {
 public:
  enum { IDD = 130 };
  CAddDelay();
  ~CAddDelay() override;

  int m_nDelay = 100;
  MacroItem m_item;  // nType 0: add mode

  CColorEdit m_editDelay;
  CGdipButton m_btnOK, m_btnCancel;
  CFont m_font;
  CBrush m_brush;
  Gdiplus::Bitmap* m_pBackground = nullptr;
  CString m_strTitle;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg LRESULT OnNcHitTest(CPoint point);

  DECLARE_MESSAGE_MAP()
};
