#include "mainwindow/FeedbackDlg.h"

CFeedbackDlg* g_pFeedbackDlg = nullptr;

const LinkPageLayout CFeedbackDlg::kLayout = {WebPage::Feedback, u"FeedBack", WebPage::Feedback, true,
                                              CRect(98, 165, 98 + 540, 165 + 61)};

CFeedbackDlg::CFeedbackDlg(CWnd* pParent) : CLinkPage(IDD, pParent, kLayout) {}

CFeedbackDlg::~CFeedbackDlg() = default;
