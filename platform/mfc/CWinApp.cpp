#include "platform/mfc/CWinApp.h"

#include <QApplication>
#include <QImage>
#include <QSessionManager>

#include <malloc.h>

#include <memory>

#include "platform/mfc/AppProfile.h"
#include "platform/internal/win32/gdi/GdiQt.h"
#include "platform/internal/win32/user/MessageQueue.h"
#include "platform/win32/files/Resources.h"
#include "platform/internal/win32/user/WindowRecord.h"

namespace tv::platform {
std::span<const std::uint8_t> FindIconResource(UINT id) __attribute__((weak));
}

namespace {
CWinApp* g_app = nullptr;
HINSTANCE const kInstance = reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(0x400000));
}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  g_app = this;
  m_hInstance = kInstance;
  if (lpszAppName) m_appName = lpszAppName;
  m_pszAppName = m_appName.c_str();
  m_lpCmdLine = m_cmdLine.data();
  m_pszExeName = m_exeName.c_str();
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  m_registryKey = lpszRegistryKey ? lpszRegistryKey : u"";
  m_pszRegistryKey = m_registryKey.c_str();
  m_pszProfileName = m_pszAppName;
  SetAppProfileKey(m_pszRegistryKey, m_pszAppName);
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  return AppProfileGetInt(lpszSection, lpszEntry, nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  return AppProfileWriteInt(lpszSection, lpszEntry, nValue);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  return AppProfileGetString(lpszSection, lpszEntry, lpszDefault);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  return AppProfileWriteString(lpszSection, lpszEntry, lpszValue);
}
int CWinApp::ExitInstance() { return tv::win::QuitCode(); }
BOOL CWinApp::OnIdle(LONG) { return FALSE; }

int CWinApp::Run() {
  if (!tv::win::QuitPosted()) QApplication::exec();
  return ExitInstance();
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
  HWND stop = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  return CWnd::WalkPreTranslateTree(stop, pMsg);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
  if (!tv::platform::FindIconResource) return nullptr;
  auto bytes = tv::platform::FindIconResource(nIDResource);
  if (bytes.empty()) return nullptr;
  QImage image = tv::gdi::DecodeImageBytes(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (image.isNull()) return nullptr;
  return tv::gdi::CreateSharedIcon({image});
}

void CWinApp::SetCommandLine(int argc, char** argv) {
  m_cmdLine.clear();
  for (int i = 1; i < argc; ++i) {
    if (i > 1) m_cmdLine += u' ';
    m_cmdLine += tv::Utf8ToUtf16(argv[i]);
  }
  m_exeName = argc > 0 ? tv::Utf8ToUtf16(argv[0]) : std::u16string();
  auto slash = m_exeName.find_last_of(u'/');
  if (slash != std::u16string::npos) m_exeName.erase(0, slash + 1);
  if (m_appName.empty()) m_appName = m_exeName;
  m_pszAppName = m_appName.c_str();
  m_lpCmdLine = m_cmdLine.data();
  m_pszExeName = m_exeName.c_str();
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

HINSTANCE AfxGetInstanceHandle() { return kInstance; }
HINSTANCE AfxGetResourceHandle() { return kInstance; }

namespace {

std::unique_ptr<QApplication>& EarlyApplication() {
  static std::unique_ptr<QApplication> s_app;
  return s_app;
}

// The session manager's question goes to the main window as WM_QUERYENDSESSION.
void ConnectSessionEnd(QApplication* qapp) {
#ifndef QT_NO_SESSIONMANAGER
  QObject::connect(qapp, &QGuiApplication::commitDataRequest, qapp, [](QSessionManager& manager) {
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->m_hWnd) return;
    if (main->SendMessage(WM_QUERYENDSESSION, 0, 0) == 0) {
      if (manager.allowsInteraction()) {
        manager.cancel();
        manager.release();
      }
      return;
    }
    main->SendMessage(WM_ENDSESSION, TRUE, 0);
  });
#else
  (void)qapp;
#endif
}

// Blocks of this size and above are mapped for themselves and given back to the system when
// freed: decoded pictures and window surfaces.
constexpr int kOwnMappingBytes = 1024 * 1024;

// glibc raises its mapping threshold to the size of every mapped block that is freed. A hidden
// window gives back its 5.8 MiB surface, so from then on every picture and paint buffer below
// that size would be carved from the heap, whose freed holes stay resident. A fixed threshold
// keeps them mapped and returned.
void KeepBigBlocksMapped() { ::mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes); }

}  // namespace

void AfxWinInit(int& argc, char** argv) {
  KeepBigBlocksMapped();
  if (!QApplication::instance()) EarlyApplication() = std::make_unique<QApplication>(argc, argv);
}

void AfxWinTerm() {
  // Windows destroyed last are deleted by the event loop, which no longer runs: do it now.
  // Their records are freed by queued calls, their widgets by deferred deletes.
  if (EarlyApplication()) {
    tv::win::MessageQueue::Instance().RunQueuedCalls();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EarlyApplication().reset();
}

int AfxWinMain(int argc, char** argv) {
  std::unique_ptr<QApplication> qapp;
  if (!QApplication::instance()) qapp = std::make_unique<QApplication>(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  if (auto* gui = qobject_cast<QApplication*>(QCoreApplication::instance())) ConnectSessionEnd(gui);
  CWinApp* app = AfxGetApp();
  if (!app) return 1;
  app->SetCommandLine(argc, argv);
  int code = 0;
  if (app->InitInstance())
    code = app->Run();
  else
    code = app->ExitInstance();
  return code;
}
