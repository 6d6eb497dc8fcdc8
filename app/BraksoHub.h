// CBraksoHub: the launcher. A borderless, skinned dialog that the application object runs
// modally for the whole life of the program: ending its loop ends the program. It owns the tray
// icon and its menu, receives the program's raw keyboard and mouse input and hands it to the
// main window, and opens (Start), shows and destroys (Back, exit) the main window.
#pragma once

#include "platform/desktop/RawInput.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/string/CString.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/GdipButton.h"
#include "ui/MenuXP.h"
#include "ui/MyHyperLink.h"
#include "ui/ShellKeys.h"

class CBraksoWareDlg;

// The main window opened by Start; NULL while none is open. Only the launcher sets and
// clears it.
extern CBraksoWareDlg* g_pOpenMainDlg;
// The tray menu while it is open: the outer menu and its "&FILE" popup.
extern CMenuXP* g_pTrayMenuBar;
extern CMenuXP* g_pTrayMenu;


// When the settings file could not be read at start-up (the store kept it under another name and
// started empty), tells the user so in the program's box, naming the kept file; once: a later
// call says nothing. The box comes from the UI thread's queue, after the caller's window is up.
void TellSettingsFileSetAside();
// Tells the user, once, that a settings change could not be written (the file and why).
void TellSettingsNotSaved();
// From now on a settings write that fails is told (TellSettingsNotSaved, on the UI thread).
void WatchSettingsWrites();

class CBraksoHub : public CDialogEx {
 public:
  // Commands between the program's windows.
  static constexpr UINT ID_TRAY_SHOW = 32771;
  static constexpr UINT ID_TRAY_EXIT = 32772;
  static constexpr UINT ID_TRAY_AUTORUN = 32774;
  static constexpr UINT ID_TRAY_TOPMOST = 32803;
  static constexpr UINT IDC_START = 1105;
  static constexpr UINT IDC_HOME = 1079;
  static constexpr UINT IDC_UPDATELOG = 1145;
  static constexpr UINT IDC_MINIMIZE = 1115;
  static constexpr UINT IDC_CLOSE_MAIN = 1133;  // the main window's Back: destroy it
  static constexpr UINT IDC_INFO_LINK = 1148;
  // PNG images of the skin and the buttons.
  static constexpr UINT IDB_LAUNCHER = 491;
  static constexpr UINT IDB_START = 560;
  static constexpr UINT IDB_HOME = 565;
  static constexpr UINT IDB_UPDATELOG = 557;
  static constexpr UINT IDB_CLOSE = 542;
  static constexpr UINT IDB_MINIMIZE = 543;

  explicit CBraksoHub(CWnd* pParent = nullptr);
  ~CBraksoHub() override;

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  CMenuXP* BuildTrayMenu();
  void SetButtonsBackground(CDC* pDC);
  void DrawBackground(CDC* pDC);

  // Whether the main window is programming the keyboard's firmware: then the program must not
  // end, or the keyboard would stay in its boot loader.
  static BOOL IsFirmwareUpdateRunning();

  CString m_strDocFolder;  // "<Documents>/Tandrel Vrel/", created when missing
  CGdiPlusBitmapResource m_bmpBackground;
  HBITMAP m_hBackground = nullptr;
  HICON m_hIcon = nullptr;
  int m_nEraseBackground = 1;  // the background goes to the buttons at the first erase only
  int m_bTopmost = 0;
  int m_bAutorun = 0;
  // "/hide" with a tray: the launcher starts hidden in the tray.
  BOOL m_bStartHidden = FALSE;
  // An end of the program asked for inside a nested loop waits for that loop to return.
  BOOL m_bExitPending = FALSE;

  CGdipButton m_btnStart;
  CGdipButton m_btnHome;
  CGdipButton m_btnUpdateLog;
  CGdipButton m_btnClose;
  CGdipButton m_btnMinimize;
  CMyHyperLink m_linkInfo;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnTrayExit();
  afx_msg void OnBnClickedCancel();
  afx_msg void OnBnClickedHome();
  afx_msg void OnBnClickedStart();
  afx_msg void OnBnClickedMinimize();
  afx_msg void OnBnClickedClose();
  afx_msg void OnBnClickedUpdateLog();
  afx_msg void OnTrayShow();
  afx_msg void OnTrayAutorun();
  afx_msg void OnTrayTopmost();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnPaint();
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnRawInput(UINT nInputCode, HRAWINPUT hRawInput);
  afx_msg void OnDestroy();
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);

 private:
  // Destroys the open main window and forgets it.
  void DestroyMainWindow();
  // Ends the program with nResult (IDOK or IDCANCEL) unless a firmware update runs (then the
  // user is told why not); inside a nested loop the end waits until that loop has returned.
  void EndProgram(int nResult);
  void ShowFirmwareUpdateRefusal();
  void ShowTrayMenu();
  // The window that SHOW brings back: the main window when one is open, else the launcher.
  void BringBack();
  // The steps of OnInitDialog.
  int LoadSkinAndPlaceWindow();
  // The skin decoded for painting; released while the launcher is hidden.
  void LoadSkin();
  void ReleaseSkin();
  void PlaceButtons(int cx);
  void SetUpInfoLink();
  void AddTrayIcon();
  void RegisterRawInput();

  int m_nOwnLoopDepth = 0;  // nested loops running when the launcher's own loop runs
  BOOL m_bRunModal = FALSE;

  DECLARE_MESSAGE_MAP()
};
