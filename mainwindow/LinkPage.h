// CLinkPage: the shape of the settings window's three link pages (homepage, keyboard manual,
// feedback): one button that opens a web page of the maker's, and a hyperlink control that is
// placed and then kept hidden, so the button is the page's only way to its web page.
#pragma once

#include "ui/SettingPage.h"
#include "mainwindow/WebPages.h"
#include "ui/MyHyperLink.h"

// What differs between the three pages.
struct LinkPageLayout {
  WebPage page;             // opened by the button
  const char16_t* pszLabel;  // the button's label
  WebPage hyperlinkPage;    // the hidden hyperlink's address
  bool bHyperlinkTrimSlash;  // ... without its final "/"
  CRect rcHyperlink;        // the hidden hyperlink's place
};

class CLinkPage : public CSettingPage {
 public:
  CLinkPage(UINT nIDTemplate, CWnd* pParent, const LinkPageLayout& layout);
  ~CLinkPage() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  // The button: opens the page's web page.
  afx_msg void OnBnClickedLink();

  static constexpr UINT kButtonId = 1115;
  static constexpr UINT kHyperlinkId = 1089;

  CMyHyperLink m_link;
  CGdipButton m_btnLink;

 protected:
  const LinkPageLayout& m_layout;

  DECLARE_MESSAGE_MAP()
};
