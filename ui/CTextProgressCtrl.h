// CTextProgressCtrl: a progress bar that paints itself with a text on it (the percentage, or
// the position against the range). It answers the progress bar messages itself and adds
// messages for the text colours, the text form, its alignment and the marquee block size.
// It takes over a "msctls_progress32" control of its owner's dialog (or is created as a child).
#pragma once

#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CWnd.h"

#ifndef PBM_SETRANGE
#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)
#define PBM_SETBARCOLOR (WM_USER + 9)
#define PBM_SETMARQUEE (WM_USER + 10)
#define PBM_GETBKCOLOR (WM_USER + 14)
#define PBM_GETBARCOLOR (WM_USER + 15)
#endif
#ifndef CCM_SETBKCOLOR
#define CCM_SETBKCOLOR 0x2001u
#endif
#ifndef PBS_SMOOTH
#define PBS_SMOOTH 0x01u
#define PBS_VERTICAL 0x04u
#define PBS_MARQUEE 0x08u
#endif
#ifndef TV_PBRANGE_DEFINED
#define TV_PBRANGE_DEFINED
struct PBRANGE {
  int iLow;
  int iHigh;
};
#endif

#define WM_TPC_SETTEXTCOLOR (WM_USER + 102)
#define WM_TPC_GETTEXTCOLOR (WM_USER + 103)
#define WM_TPC_SETBARTEXTCOLOR (WM_USER + 104)
#define WM_TPC_GETBARTEXTCOLOR (WM_USER + 105)
#define WM_TPC_SETPERCENTTEXT (WM_USER + 106)
#define WM_TPC_SETALIGN (WM_USER + 107)
#define WM_TPC_SETMARQUEEPERCENT (WM_USER + 108)

// Direction of the marquee timer's moves, shared by every bar.
extern int g_nMarqueeStep;

class CTextProgressCtrl : public CWnd {
 public:
  CTextProgressCtrl() = default;
  ~CTextProgressCtrl() override = default;

  int m_nMin = 0;
  int m_nMax = 100;
  int m_nPos = 0;
  int m_nStep = 10;
  COLORREF m_crBar = CLR_DEFAULT;
  COLORREF m_crBk = CLR_DEFAULT;
  COLORREF m_crText = CLR_DEFAULT;
  COLORREF m_crTextOnBar = CLR_DEFAULT;
  BOOL m_bPercentText = TRUE;
  int m_nAlign = 1;
  int m_nMarqueePercent = 20;
  CFont m_fontVertical;

  // The text the bar shows for its current state.
  CString GetProgressText() const;
  // The highest position accepted (m_nMax, or beyond it with the marquee style).
  int PositionTop() const;

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnSetRange(WPARAM, LPARAM);
  afx_msg LRESULT OnSetPos(WPARAM, LPARAM);
  afx_msg LRESULT OnDeltaPos(WPARAM, LPARAM);
  afx_msg LRESULT OnSetStep(WPARAM, LPARAM);
  afx_msg LRESULT OnStepIt(WPARAM, LPARAM);
  afx_msg LRESULT OnSetRange32(WPARAM, LPARAM);
  afx_msg LRESULT OnGetRange(WPARAM, LPARAM);
  afx_msg LRESULT OnGetPos(WPARAM, LPARAM);
  afx_msg LRESULT OnSetBarColor(WPARAM, LPARAM);
  afx_msg LRESULT OnSetMarquee(WPARAM, LPARAM);
  afx_msg LRESULT OnGetBkColor(WPARAM, LPARAM);
  afx_msg LRESULT OnGetBarColor(WPARAM, LPARAM);
  afx_msg LRESULT OnSetBkColor(WPARAM, LPARAM);
  afx_msg LRESULT OnSetTextColor(WPARAM, LPARAM);
  afx_msg LRESULT OnGetTextColor(WPARAM, LPARAM);
  afx_msg LRESULT OnSetBarTextColor(WPARAM, LPARAM);
  afx_msg LRESULT OnGetBarTextColor(WPARAM, LPARAM);
  afx_msg LRESULT OnSetPercentText(WPARAM, LPARAM);
  afx_msg LRESULT OnSetAlign(WPARAM, LPARAM);
  afx_msg LRESULT OnSetMarqueePercent(WPARAM, LPARAM);

 protected:
  void Redraw();
  LRESULT StorePos(int pos);

  DECLARE_MESSAGE_MAP()
};
