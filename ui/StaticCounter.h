// CStaticCounter: a seven-segment display of a short text of digits, colons, points and minus
// signs (elapsed-time displays). It takes over a static control of its owner's dialog; owners
// write the members directly, then invalidate (without erase) and update the window.
#pragma once

#include <vector>

#include "platform/string/CString.h"
#include "platform/mfc/CStatic.h"
#include "ui/MemCDC.h"

// The counter's double-buffer context: a CMemCDC over the client rectangle, not copied first.
class CStaticDC : public CMemCDC {
 public:
  CStaticDC(CDC* pDC, const CRect& rc) : CMemCDC(pDC, FALSE, rc) {}
};

class CStaticCounter : public CStatic {
 public:
  CStaticCounter() = default;
  ~CStaticCounter() override = default;

  CString m_strText = CString(u"0");
  COLORREF m_crBack = RGB(0, 0, 0);
  COLORREF m_crLit = RGB(0x64, 0xFF, 0x64);
  BOOL m_bShowUnlit = TRUE;
  BOOL m_bCustomUnlit = FALSE;
  COLORREF m_crUnlit = 0;
  BOOL m_bBar = TRUE;
  int m_nBarHeight = 10;
  int m_nMinChars = 0;
  int m_nStroke = 0;
  int m_nSegLen = 0;
  int m_nPenWidth = 0;
  BOOL m_bMetricsDone = FALSE;

  // Segment code of one character (bits 0x80 top ... 0x02 middle; 0x100 point; 0x101 colon;
  // 0 for characters that light nothing).
  static int SegmentCode(WCHAR ch);
  // The text as shown (padded on the left to m_nMinChars) and the x of each of its cells.
  CString DisplayText() const;
  std::vector<int> CellPositions(const CString& text) const;
  // Computes the segment geometry for a client height, once.
  void ComputeMetrics(int clientHeight);
  // Draws the segments of code at cell x in the colour.
  void DrawSegments(CDC* pDC, int x, int code, COLORREF color) const;
  COLORREF UnlitColor() const;

  afx_msg void OnPaint();

 protected:
  DECLARE_MESSAGE_MAP()
};
