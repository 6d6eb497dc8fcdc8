#include "platform/mfc/AfxRegisterClass.h"

BOOL AfxRegisterClass(WNDCLASSW* lpWndClass) {
  if (!lpWndClass || !lpWndClass->lpszClassName) return FALSE;
  WNDCLASSW existing{};
  if (GetClassInfoW(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing)) return TRUE;
  return RegisterClassW(lpWndClass) != 0;
}
