#include "lighting/FrontLed.h"

#include "app/PendingHandler.h"
#include "platform/mfc/CDataExchange.h"

namespace {
constexpr int kHiddenButtonId = 3;
}  // namespace

CFrontLed::CFrontLed(CWnd* pParent) : CDialogEx(IDD, pParent) {}

CFrontLed::~CFrontLed() = default;

void CFrontLed::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, kHiddenButtonId, m_btnHidden);
}

void CFrontLed::LoadKeyboardPicture(int) { PendingHandler(); }

void CFrontLed::LoadKeyboardBackground(int) { PendingHandler(); }

void SetFrontLedLayout(int) { PendingHandler(); }

BEGIN_MESSAGE_MAP(CFrontLed, CDialogEx)
END_MESSAGE_MAP()
