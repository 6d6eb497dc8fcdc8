// CMultiLineListBox: the owner-drawn list of recorded macro items in the macro recorder. Each
// row has a record of its own with its text and colours; the selected row is marked with the
// list-row marker icon. The list box takes over a list box of its owner's dialog (owner-drawn,
// fixed height, with strings) and keeps its records in step with the rows it inserts.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/CListBox.h"
#include "platform/string/CString.h"
#include "ui/ProgramColours.h"

// The list box posts this to itself when the user moves the selection: wParam the previous
// selection (-1 for none), lParam the new one.
inline constexpr UINT WM_MULTILINE_SELCHANGE = WM_USER + 4097;

// A further line of a row (rows carry none yet: every row is one line).
struct MultiLineSubLine {
  CString strText;
};

struct MultiLineItem {
  std::vector<std::unique_ptr<MultiLineSubLine>> subLines;
  CString strText;
  COLORREF crText = RGB(0x62, 0x62, 0x6C);
  COLORREF crBack = kProgramBackground;
  COLORREF crSelText = RGB(0xE4, 0xE4, 0xE4);
  COLORREF crSelBack = RGB(0x10, 0x10, 0x10);
};

// The last selection any CMultiLineListBox has seen (-1 at start; kept for the whole process).
extern int g_nMultiLineLastSel;

class CMultiLineListBox : public CListBox {
 public:
  static constexpr int kRowHeight = 24;
  static constexpr UINT kMarkerIcon = 541;

  CMultiLineListBox();
  ~CMultiLineListBox() override;

  // One record per row, in row order; the list box owns them.
  std::vector<std::unique_ptr<MultiLineItem>> m_vecItems;

  // Inserts a row with the text at nIndex (-1: at the end) and its record at the same place.
  // Returns the row's index, LB_ERR when nIndex is beyond the end (nothing is inserted).
  int InsertItemText(int nIndex, LPCWSTR pszText);

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  // The space below the last row has the rows' background.
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg LRESULT OnSelChangeHeights(WPARAM wParam, LPARAM lParam);

 protected:
  // After the list box has handled the key or mouse message: posts WM_MULTILINE_SELCHANGE when
  // the selection differs from the last one seen.
  void OnSelectionTrack();

  DECLARE_MESSAGE_MAP()
};
