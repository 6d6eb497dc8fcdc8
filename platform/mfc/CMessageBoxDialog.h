// The framework's message box (MessageBoxW, AfxMessageBox): a small modal dialog in the
// program's dark look with the text and one or two buttons (OK, OK/Cancel, Yes/No,
// Yes/No/Cancel). Enter chooses the first button, Esc the cancelling one.
//
// Tests answer message boxes without showing them through SetMessageBoxHook.
#pragma once

#include <functional>
#include <string>

#include "platform/mfc/CDialog.h"

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

class CMessageBoxDialog : public CDialog {
 public:
  CMessageBoxDialog(HWND owner, std::u16string text, std::u16string caption, UINT type);
  INT_PTR DoModal() override;
  // The text the box shows.
  const std::u16string& GetText() const { return m_text; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnCancel() override;
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);

 private:
  HWND m_owner;
  std::u16string m_text;
  std::u16string m_caption;
  UINT m_type;
  CRect m_textRect;

  DECLARE_MESSAGE_MAP()
};

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);
#define MessageBox MessageBoxW
// The application's name as the caption, the main window as the owner.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = 0);

namespace tv::platform {

// Answers every message box with the hook's result instead of showing it (nullptr: show them).
using MessageBoxHook = std::function<int(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace tv::platform
