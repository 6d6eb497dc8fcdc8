#include "assign/PollingrateDlg.h"

#include "platform/mfc/CDataExchange.h"

namespace {
constexpr int kDefaultButtonId = 1131;
}  // namespace

CPollingrateDlg::CPollingrateDlg(CWnd* pParent) : CDialogEx(IDD, pParent) {}

CPollingrateDlg::~CPollingrateDlg() = default;

void CPollingrateDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, kDefaultButtonId, m_btnDefault);
}

BEGIN_MESSAGE_MAP(CPollingrateDlg, CDialogEx)
END_MESSAGE_MAP()
