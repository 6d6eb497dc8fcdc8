// CTextProgressCtrl: a progress bar that paints itself with a text on it (the percentage, or
// the position against the range). It answers the progress bar messages itself and adds
// messages for the text colours, the text form, its alignment and the marquee block size.
// It takes over a "msctls_progress32" control of its owner's dialog; the control underneath
// never paints and keeps none of the state shown.
#pragma once

#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CProgressCtrl.h"
#include "platform/string/CString.h"

#define WM_TPC_SETTEXTCOLOR (WM_USER + 102)
#define WM_TPC_GETTEXTCOLOR (WM_USER + 103)
#define WM_TPC_SETBARTEXTCOLOR (WM_USER + 104)
#define WM_TPC_GETBARTEXTCOLOR (WM_USER + 105)
#define WM_TPC_SETPERCENTTEXT (WM_USER + 106)
#define WM_TPC_SETALIGN (WM_USER + 107)
#define WM_TPC_SETMARQUEEPERCENT (WM_USER + 108)

// Direction of the marquee timer's moves, shared by every bar.
extern int g_nMarqueeStep;

class CTextProgressCtrl : public CProgressCtrl {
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
  // Stores `value` in `field` before redrawing, so that the redraw shows it, and answers the
  // field's old value (the setters' reply).
  template <typename T>
  LRESULT Replace(T& field, T value) {
    const T old = field;
    field = value;
    Redraw();
    return static_cast<LRESULT>(old);
  }

  DECLARE_MESSAGE_MAP()
};
