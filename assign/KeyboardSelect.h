// CKeyboardSelect: the key-combination picker of the key-assignment page, a borderless child
// dialog of the main window (template 533, 614 x 199) on which the user selects the keys that a
// key sends. The main window's start-up creates it hidden.
#pragma once

#include "assign/RemapTable.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/AfxMsg.h"
#include "platform/mfc/CDialogEx.h"

class CKeyboardSelect : public CDialogEx {
 public:
  enum { IDD = 533 };

  explicit CKeyboardSelect(CWnd* pParent = nullptr);
  ~CKeyboardSelect() override;

  // Two copies of picture 535: each a GDI+ bitmap and its HBITMAP.
  Gdiplus::Bitmap* m_pPicture = nullptr;
  HBITMAP m_hPicture = nullptr;
  Gdiplus::Bitmap* m_pCanvas = nullptr;
  HBITMAP m_hCanvas = nullptr;
  KeyAssignRecord m_Scratch{};
  int m_nHoverKey = -1;

  DECLARE_MESSAGE_MAP()
};
