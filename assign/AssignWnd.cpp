#include "assign/AssignWnd.h"

#include "app/PendingHandler.h"

CAssignWnd::CAssignWnd(CWnd* pParent) : CDialogEx(IDD, pParent) {}

CAssignWnd::~CAssignWnd() = default;

void CAssignWnd::SetLayout(int) { PendingHandler(); }

void CAssignWnd::LoadImageMode1(int) { PendingHandler(); }

void CAssignWnd::LoadImageMode0(int) { PendingHandler(); }

BEGIN_MESSAGE_MAP(CAssignWnd, CDialogEx)
END_MESSAGE_MAP()
