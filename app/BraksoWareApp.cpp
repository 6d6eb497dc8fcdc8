#include "app/BraksoWareApp.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/BraksoHub.h"
#include "mainwindow/WebPages.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/AfxRegisterClass.h"
#include "platform/win32/kernel/ComInit.h"
#include "platform/win32/controls/CommonControls.h"
#include "platform/mfc/AppProfile.h"
#include "platform/win32/files/AtomicFile.h"
#include "platform/win32/files/KnownFolders.h"
#include "platform/win32/files/Paths.h"
#include "platform/win32/files/ProcessInfo.h"
#include "platform/win32/files/Registry.h"
#include "platform/win32/kernel/Sync.h"

std::optional<CBraksoWareApp> theApp;
CWnd* g_pPrevInstanceWnd = nullptr;

namespace {

constexpr UINT ID_TRAY_SHOW = 32771;  // WM_COMMAND SHOW
constexpr char16_t kDialogClass[] = u"#32770";
constexpr char16_t kExecuteFileEntry[] = u"ExecuteFile";
constexpr char16_t kPathSection[] = u"Path";
constexpr char16_t kProfileFolderEntry[] = u"Profile";
constexpr char16_t kMacroFileEntry[] = u"Macro";

// A save killed before its rename leaves its temporary file behind, and nothing else ever
// removes it. The folders the program writes into are swept of the names its own saves use;
// only the one running copy does it, so no save in progress is touched.
void RemoveLeftoverTemporaryFiles() {
  const std::string strConfig = tv::ToNativePath(tv::GetConfigHomeFolder());
  tv::RemoveLeftoverTemporaries(strConfig + "/Tandrel Vrel");
  tv::RemoveLeftoverTemporaries(strConfig + "/autostart", "tandrel-vrel.desktop");
  std::vector<std::string> folders = {tv::ToNativePath(tv::GetDocumentsFolder()) + "/Tandrel Vrel"};
  const CString strProfiles = AppProfileGetString(kPathSection, kProfileFolderEntry);
  if (!strProfiles.IsEmpty()) folders.push_back(tv::ToNativePath(strProfiles));
  const CString strMacroFile = AppProfileGetString(kPathSection, kMacroFileEntry);
  if (!strMacroFile.IsEmpty()) folders.push_back(tv::ToNativePath(tv::PathFolder(strMacroFile)));
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  for (const std::string& strFolder : folders) tv::RemoveLeftoverTemporaries(strFolder);
}

}  // namespace

// The application name is the one the Windows program's executable carries, so the settings
// live under Software\Tandrel Vrel\Tandrel Vrel whatever the program file is called here.
CBraksoWareApp::CBraksoWareApp() : CWinApp(kProgramName) {
  m_gdiplusToken = 0;
}

BOOL CBraksoWareApp::InitInstance() {
  // 1-3. Graphics and the controls.
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
  INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  CWinApp::InitInstance();
  // A web page or folder that nothing can open is shown to the user instead.
  TellWhenNothingOpens();

  // 4. Only one copy runs: a second start asks the first to show itself and ends silently.
  // The mutex handle is held for the life of the process.
  CreateMutexW(nullptr, TRUE, kProgramName);
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    g_pPrevInstanceWnd = CWnd::FindWindow(nullptr, kProgramName);
    if (g_pPrevInstanceWnd) g_pPrevInstanceWnd->PostMessage(WM_COMMAND, ID_TRAY_SHOW, 0);
    return FALSE;
  }

  // 5-6. The application profile, and where the program lives now.
  SetRegistryKey(kProgramName);
  RemoveLeftoverTemporaryFiles();
  WCHAR szPath[kPathChars];
  std::memset(szPath, 0, sizeof(szPath));
  GetModuleFileNameW(nullptr, szPath, kPathChars);
  WriteProfileString(kProfileSection, kExecuteFileEntry, szPath);

  // 7. A copy of the standard dialog class under the program's name.
  GetClassInfoW(m_hInstance, kDialogClass, &m_wndClass);
  m_wndClass.lpszClassName = kProgramName;
  AfxRegisterClass(&m_wndClass);

  // 8.
  if (FAILED(CoInitialize(nullptr))) {
    m_bStartFailed = TRUE;
    return FALSE;
  }

  // 9. The launcher's modal loop is the program's life.
  {
    CBraksoHub hub;
    m_pMainWnd = &hub;
    hub.DoModal();
    m_pMainWnd = nullptr;
  }

  // 10.
  CoUninitialize();
  return FALSE;
}

int CBraksoWareApp::ExitInstance() {
  Gdiplus::GdiplusShutdown(m_gdiplusToken);
  const int nCode = CWinApp::ExitInstance();
  return m_bStartFailed ? 1 : nCode;
}
