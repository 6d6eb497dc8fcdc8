#include "assign/KeyboardSelect.h"

CKeyboardSelect::CKeyboardSelect(CWnd* pParent) : CDialogEx(IDD, pParent) {}

CKeyboardSelect::~CKeyboardSelect() = default;

BEGIN_MESSAGE_MAP(CKeyboardSelect, CDialogEx)
END_MESSAGE_MAP()
