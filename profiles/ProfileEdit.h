// CProfileEdit: the small modal dialog in which the user types the name of a new profile or the
// new name of a profile. A borderless window on the message box's picture; the caller puts the
// proposed name into m_strName, runs DoModal and, on IDOK, reads the entered name back from it.
//
// Only a name that can name a profile file gets through (IsValidProfileName): OK is disabled
// while the edit holds anything else, with the reason under the field (ProfileNameProblem), and
// OK checks again, so Enter cannot pass it either.
// Duplicates are the caller's to reject.
#pragma once

#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CListBox.h"
#include "platform/string/CString.h"
#include "ui/ColorEdit.h"
#include "ui/GdipButton.h"

class CProfileEdit : public CDialogEx {
 public:
  CProfileEdit();
  ~CProfileEdit() override;

  CListBox m_listFiles;  // 1066, never shown
  CFont m_font;
  CGdipButton m_btnOK;
  CGdipButton m_btnCancel;
  Gdiplus::Bitmap* m_pBackground = nullptr;
  CColorEdit m_editName;  // 1068
  CBrush m_brush;
  CString m_strName;
  CString m_strProblem;  // shown under the field: why the name cannot be taken; empty while it can

  void ListFiles(const CString& strFolder, BOOL bFill);

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;

  afx_msg void OnBnClickedOk();
  afx_msg void OnEnChangeName();
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

 private:
  void LabelButton(CGdipButton& button, const CString& label);

  DECLARE_MESSAGE_MAP()
};
