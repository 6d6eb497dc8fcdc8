// CMyHyperLink: a static text of a dialog turned into a web link. The text takes the link
// colour, the hover colour while the pointer is over it and the visited colour after a click;
// the hand cursor shows over it, and a click opens m_strURL with the desktop's opener.
// It takes over a "Static" control of its owner's dialog (subclassing). Its tool tip carries
// tool kToolId over the link's client area with an empty text; an owner that wants a tip sets
// m_bToolTip, the text of that tool and the tip's colours.
#pragma once

#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CStatic.h"
#include "platform/string/CString.h"
#include "platform/mfc/CToolTipCtrl.h"

class CMyHyperLink : public CStatic {
 public:
  CMyHyperLink();
  ~CMyHyperLink() override;

  static constexpr UINT_PTR kToolId = 1001;

  bool m_bNotifyParent = false;  // a click sends WM_USER+101 (id, 0) to the parent instead
  HCURSOR m_hLinkCursor = nullptr;
  bool m_bToolTip = false;
  bool m_bOver = false;
  bool m_bVisited = false;
  CFont m_font;
  CToolTipCtrl m_ToolTip;
  CString m_strURL;
  COLORREF m_crHover = RGB(0xFF, 0, 0);
  COLORREF m_crLink = RGB(0, 0, 0xFF);
  COLORREF m_crVisited = RGB(0x05, 0x22, 0x8F);

  // The colour the text is drawn in now.
  COLORREF CurrentTextColor() const;

  void PreSubclassWindow() override;
  // Every message for the link goes by the tool tip first.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnClicked();
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);

 protected:
  DECLARE_MESSAGE_MAP()
};
