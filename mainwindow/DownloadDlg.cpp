#include "mainwindow/DownloadDlg.h"

CDownloadDlg* g_pDownloadDlg = nullptr;

// The hidden hyperlink holds the homepage; the button opens the manual.
const LinkPageLayout CDownloadDlg::kLayout = {WebPage::KeyboardManual, u"Link To Manual", WebPage::Homepage, false,
                                              CRect(202, 165, 202 + 328, 165 + 61)};

CDownloadDlg::CDownloadDlg(CWnd* pParent) : CLinkPage(IDD, pParent, kLayout) {}

CDownloadDlg::~CDownloadDlg() = default;
