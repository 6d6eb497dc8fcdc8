#include "mainwindow/HomepageDlg.h"

CHomepageDlg* g_pHomepageDlg = nullptr;

// The label is the maker's name; the hidden hyperlink holds the homepage too.
const LinkPageLayout CHomepageDlg::kLayout = {WebPage::Homepage, u"Brakso", WebPage::Homepage, false,
                                              CRect(202, 165, 202 + 328, 165 + 31)};

CHomepageDlg::CHomepageDlg(CWnd* pParent) : CLinkPage(IDD, pParent, kLayout) {}

CHomepageDlg::~CHomepageDlg() = default;
