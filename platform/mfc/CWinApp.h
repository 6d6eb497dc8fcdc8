// CWinApp: the application object. The program defines one global object of its class;
// AfxWinMain (called from main) makes the QApplication, fills m_lpCmdLine from the command
// line, runs InitInstance, then Run (the event loop, until PostQuitMessage or the main window
// is destroyed) when InitInstance returned TRUE, and ExitInstance. A dialog-based program
// runs its dialog modally inside InitInstance and returns FALSE.
#pragma once

#include "platform/mfc/CCmdTarget.h"
#include "platform/string/CString.h"
#include "platform/mfc/CWnd.h"

class CWinApp : public CCmdTarget {
 public:
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL OnIdle(LONG lCount);

  HICON LoadIcon(UINT nIDResource) const;
  HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursorW(nullptr, lpszCursorName); }

  CWnd* m_pMainWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPTSTR m_lpCmdLine = nullptr;  // the arguments after the program name, joined by spaces
  int m_nCmdShow = SW_SHOWNORMAL;
  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszExeName = nullptr;
  LPCTSTR m_pszRegistryKey = nullptr;
  LPCTSTR m_pszProfileName = nullptr;

  // The application profile (platform/mfc/AppProfile.h): SetRegistryKey chooses
  // Software\<company>\<application name>; the profile calls read and write values there.
  void SetRegistryKey(LPCTSTR lpszRegistryKey);
  UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
  CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
  BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

  // Command line as given (UTF-8 arguments); set by AfxWinMain.
  void SetCommandLine(int argc, char** argv);

 private:
  std::u16string m_appName;
  std::u16string m_cmdLine;
  std::u16string m_exeName;
  std::u16string m_registryKey;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// The program's entry: runs the application object as described above; returns the exit code.
// When the desktop session is about to end, the main window gets WM_QUERYENDSESSION; an answer
// of 0 asks the session to cancel, any other answer is followed by WM_ENDSESSION (TRUE).
int AfxWinMain(int argc, char** argv);
// Makes the GUI application before AfxWinMain, for a program whose process-wide objects need
// it while they are built and destroyed; AfxWinTerm ends it. argc must outlive it.
void AfxWinInit(int& argc, char** argv);
void AfxWinTerm();
