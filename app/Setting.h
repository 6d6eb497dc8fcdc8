// CSetting: the settings window, a borderless child dialog of the main window (template 442,
// 1,140 x 350) with its pages (program settings, language, homepage, version, download,
// feedback). The main window's start-up creates it hidden.
#pragma once

#include "platform/mfc/AfxMsg.h"
#include "platform/mfc/CDialogEx.h"

class CSetting : public CDialogEx {
 public:
  enum { IDD = 442 };

  explicit CSetting(CWnd* pParent = nullptr);
  ~CSetting() override;

  // Sets the window's and its pages' captions from the string table.
  void UpdateLanguageTexts();

  DECLARE_MESSAGE_MAP()
};
