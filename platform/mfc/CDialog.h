// CDialog: a dialog window built from a template (platform/win32/files/Resources.h): the window,
// then one child window per template item (its class, id, style, text and pixel rectangle),
// then WM_INITDIALOG (OnInitDialog, where DoDataExchange binds member controls).
//
// DoModal runs a nested event loop until EndDialog; the owner (the given parent, else the
// application's main window or the window it shows on top) is disabled meanwhile. A modal
// dialog opened while another runs nests: the inner DoModal returns first. Create makes a
// modeless dialog. Top-level dialogs are centred over their owner (over the work area when the
// owner is hidden or minimised) before OnInitDialog runs.
//
// Keys (PreTranslateMessage → IsDialogMessage): Enter runs the focused push button or the
// default button (IDOK unless a BS_DEFPUSHBUTTON says otherwise), Esc runs IDCANCEL, Tab and
// the arrows move the focus, unless the focused control asks for them (WM_GETDLGCODE).
#pragma once

#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CWnd.h"
#include "platform/win32/files/Resources.h"

class CDialog : public CWnd {
 public:
  CDialog() = default;
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(const tv::platform::DialogTemplate* pTemplate, CWnd* pParentWnd = nullptr);

  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  BOOL Create(const tv::platform::DialogTemplate* pTemplate, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(const tv::platform::DialogTemplate* pTemplate, CWnd* pParentWnd = nullptr) {
    return Create(pTemplate, pParentWnd);
  }
  virtual INT_PTR DoModal();
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL PreTranslateMessage(MSG* pMsg) override;

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID); }
  DWORD GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }

  UINT m_nIDHelp = 0;
  UINT m_nIDTemplate = 0;
  const tv::platform::DialogTemplate* m_pTemplate = nullptr;
  CWnd* m_pParentWnd = nullptr;
  INT_PTR m_nModalResult = 0;

 protected:
  afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  // Creates the window and controls from the template, owned by hWndOwner.
  BOOL CreateFromTemplate(const tv::platform::DialogTemplate* pTemplate, HWND hWndOwner);
  const tv::platform::DialogTemplate* ResolveTemplate() const;

  DECLARE_MESSAGE_MAP()
};

// The window a new dialog without a parent is owned by: the application's main window, or the
// visible, enabled window it owns that was shown last.
HWND AfxGetSafeOwner(CWnd* pParent);
