// CMacroViewer: a read-only view of one keyboard macro: its name, its repeat mode and one list
// row per event, with a summary of the rows and the total delay. The macro page opens it modally
// for a row of its keyboard macro list.
#pragma once

#include <vector>

#include "ui/SettingPage.h"
#include "protocol/DeviceMacro.h"
#include "platform/mfc/AfxMsg.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CListCtrl.h"
#include "ui/ColorEdit.h"
#include "ui/GdipButton.h"

#include "res/ResourceIds.h"

// The rows the viewer lists for a macro, and its summary line. The key state runs through the
// macro from empty; absolute positions are scaled to the screen of the given size.
struct MacroViewerRows {
  std::vector<CString> vecRows;
  CString strSummary;
};
MacroViewerRows BuildMacroViewerRows(const DeviceMacro& macro, DWORD dwScreenWidth, DWORD dwScreenHeight);

class CMacroViewer : public CSettingPage {
 public:
  explicit CMacroViewer(CWnd* pParent = nullptr);
  ~CMacroViewer() override;

  const DeviceMacro* m_pMacro = nullptr;  // set by the caller before DoModal
  CFont m_font;
  CBrush m_brush;
  CGdipButton m_btnRepeat[3];  // 1536, 1537, 1538
  CGdipButton m_btnOK, m_btnCancel;
  CColorEdit m_editName, m_editCount;  // 1019, 1013
  CListCtrl m_lstEvents;               // 1471
  CString m_strSummary;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;
  void OnCancel() override;
  void DrawPage(CDC& dc, Gdiplus::Graphics& g) override;
  void HandBackgroundToButtons(CDC& dc) override;

  afx_msg void OnEnChangeName();
  afx_msg void OnNMCustomdrawEvents(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  DECLARE_MESSAGE_MAP()
};
