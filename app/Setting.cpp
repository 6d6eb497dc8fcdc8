#include "app/Setting.h"

#include "app/PendingHandler.h"

CSetting::CSetting(CWnd* pParent) : CDialogEx(IDD, pParent) {}

CSetting::~CSetting() = default;

void CSetting::UpdateLanguageTexts() { PendingHandler(); }

BEGIN_MESSAGE_MAP(CSetting, CDialogEx)
END_MESSAGE_MAP()
