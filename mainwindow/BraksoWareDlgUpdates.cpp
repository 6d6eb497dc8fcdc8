// CBraksoWareDlg, the software and firmware update checks and the downloads of the installer
// and of the firmware file.
//
// Each check downloads its information file on a worker into a private temporary file (created
// exclusively, mode 0600, in the runtime folder, at most 64 KiB), reads its lines and removes
// it there; the UI thread then puts the lines into the hidden list box and looks at them. A newer version is announced with a balloon and
// the tray icon of a new version. Without a download server of the person's own (a setting) the
// checks look nowhere.
#include <mutex>
#include <utility>
#include <vector>

#include "keys/ProgramSettings.h"
#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/DownloadUpdater.h"
#include "device/ServerSettings.h"
#include "mainwindow/Setting.h"
#include "ui/Texts.h"
#include "ui/TrayIcon.h"
#include "mainwindow/VersionInfoDlg.h"
#include "device/Callback.h"
#include "device/InfoFileDownload.h"
#include "device/UpdateInfo.h"
#include "platform/desktop/Shell.h"
#include "platform/desktop/UrlMon.h"
#include "platform/mfc/AnsiText.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "platform/mfc/CWaitCursor.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/files/FileApi.h"
#include "platform/win32/files/KnownFolders.h"
#include "platform/win32/files/Paths.h"
#include "ui/CustomMessageBox.h"

std::atomic<CWinThread*> g_pSwInfoThread{nullptr};
std::atomic<CWinThread*> g_pFwInfoThread{nullptr};

namespace {

constexpr char16_t kTrayTip[] = u"Tandrel Vrel";
constexpr UINT kBalloonTimeoutMs = 3000;
constexpr DWORD kSwInfoDelayMs = 1000;
constexpr DWORD kMessageBoxCloseWaitMs = 1000;

// Held by a starter from a worker's start until its pointer is stored, and by the worker when
// it clears its pointer, so that a quick worker cannot clear it before it is set.
std::mutex g_infoThreadLock;

// Puts the lines into the hidden list box and reads them back from it, as the checks look at
// them (the lines themselves when the list box has no window).
std::vector<CString> ShowInList(CListBox& list, const std::vector<CString>& vecLines) {
  if (!list.GetSafeHwnd()) return vecLines;
  list.ResetContent();
  for (const CString& strLine : vecLines) list.AddString(strLine);
  std::vector<CString> vecItems;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString strItem;
    list.GetText(i, strItem);
    vecItems.push_back(strItem);
  }
  return vecItems;
}

void RefreshVersionPage() {
  if (g_pSetting && g_pVersionInfoDlg && g_pVersionInfoDlg->GetSafeHwnd()) g_pVersionInfoDlg->RefreshUpdateButtons();
}

// Runs on the UI thread after a worker's download and read: fnCheck on the window with the
// file's lines, when it still exists.
void AfterInfoDownload(CBraksoWareDlg* pDlg, HWND hWnd, HRESULT hr, std::vector<CString> vecLines,
                       void (CBraksoWareDlg::*pfnCheck)()) {
  tv::platform::PostToUiThread([pDlg, hWnd, hr, vecLines = std::move(vecLines), pfnCheck]() mutable {
    const bool bAlive = g_pMainDlg == pDlg && pDlg->GetSafeHwnd() == hWnd && hWnd != nullptr;
    if (FAILED(hr) || !bAlive) return;
    pDlg->m_vecInfoLines = std::move(vecLines);
    (pDlg->*pfnCheck)();
  });
}

BOOL StartInfoWorker(CBraksoWareDlg& dlg, std::atomic<CWinThread*>& pThread, AFX_THREADPROC pfn) {
  std::lock_guard lock(g_infoThreadLock);
  if (pThread) return FALSE;
  pThread = dlg.m_Workers.Begin(pfn, &dlg);
  return pThread != nullptr;
}

void EndInfoWorker(std::atomic<CWinThread*>& pThread) {
  std::lock_guard lock(g_infoThreadLock);
  pThread = nullptr;
}

// After a failed download: "Update can't be done because of network problem. ...", or, when
// the file arrived but could not be saved, where it could not be saved.
void ShowDownloadFailure(const CDownloadUpdater& dlg) {
  CString strText = LoadText(IDS_NETWORK_PROBLEM);
  if (dlg.m_hrResult == INET_E_CANNOT_WRITE_FILE) {
    // A full disk is said as such: there is no folder to check.
    const CString strFormat = LoadText(dlg.m_dwWriteError == ERROR_DISK_FULL ? IDS_DOWNLOAD_DISK_FULL : IDS_DOWNLOAD_NOT_SAVED);
    strText.Format(strFormat.GetString(), tv::PathFolder(dlg.m_strSavePath).GetString());
  }
  if (CloseCustomMessageBox()) Sleep(kMessageBoxCloseWaitMs);
  CCustomMessageBox box;
  box.m_strMessage = strText;
  box.m_nType = kMessageBoxOk;
  box.DoModal();
}

}  // namespace

UINT SwInfoDownloadThreadProc(LPVOID pParam) {
  auto* pDlg = static_cast<CBraksoWareDlg*>(pParam);
  const CString strUrl = pDlg->m_strSwInfoUrl;
  const CString strPath = pDlg->m_strSwInfoPath;
  const HWND hWnd = pDlg->GetSafeHwnd();
  std::vector<CString> vecLines;
  const HRESULT hr = FetchInfoLines(pDlg, strUrl, strPath, false, vecLines);
  AfterInfoDownload(pDlg, hWnd, hr, std::move(vecLines), &CBraksoWareDlg::CheckSwUpdateInfo);
  EndInfoWorker(g_pSwInfoThread);
  return 0;
}

UINT FwInfoDownloadThreadProc(LPVOID pParam) {
  auto* pDlg = static_cast<CBraksoWareDlg*>(pParam);
  const CString strUrl = pDlg->m_strFwInfoUrl;
  const CString strPath = pDlg->m_strFwInfoPath;
  const HWND hWnd = pDlg->GetSafeHwnd();
  std::vector<CString> vecLines;
  const HRESULT hr = FetchInfoLines(pDlg, strUrl, strPath, true, vecLines);
  AfterInfoDownload(pDlg, hWnd, hr, std::move(vecLines), &CBraksoWareDlg::ReadFwInfoFile);
  EndInfoWorker(g_pFwInfoThread);
  return 0;
}

void CBraksoWareDlg::OnSwinfo() {
  if (g_pSwInfoThread || !HasDownloadServer()) return;
  m_strSwInfoUrl = ServerFileUrl(GetDownloadServerUrl(), kSwInfoServerPath);
  m_strSwInfoPath = NewPrivateInfoFile(u"tandrel-vrel-swinfo-");
  if (m_strSwInfoPath.IsEmpty()) return;
  if (!StartInfoWorker(*this, g_pSwInfoThread, SwInfoDownloadThreadProc)) DeleteFileW(m_strSwInfoPath);
}

void CBraksoWareDlg::OnFwinfo() {
  if (g_pFwInfoThread || !HasDownloadServer()) return;
  m_strFwInfoUrl = ServerFileUrl(GetDownloadServerUrl(), kFwInfoServerPath);
  m_strFwInfoPath = NewPrivateInfoFile(u"tandrel-vrel-fwinfo-");
  if (m_strFwInfoUrl.IsEmpty() || m_strFwInfoPath.IsEmpty()) return;
  CWaitCursor wait;
  if (!StartInfoWorker(*this, g_pFwInfoThread, FwInfoDownloadThreadProc)) DeleteFileW(m_strFwInfoPath);
}

void CBraksoWareDlg::CheckSwUpdateInfo() {
  // 1-2. The file's lines (read and removed by the worker) into the list.
  const std::vector<CString> vecLines = ShowInList(m_lstUpdateInfo, std::exchange(m_vecInfoLines, {}));
  // 3. The version after the first "=" of the second line; a file without one changes nothing.
  FwVersion dwLatest = 0;
  if (!ParseSwInfo(vecLines, dwLatest)) return;
  m_dwSwLatest = dwLatest;
  // 4. Announce a newer program.
  if (IsNewerFwVersion(m_dwSwLatest, m_dwSwVersion)) {
    m_bNewSw = 1;
    AnnounceUpdate(LoadText(IDS_NEW_SOFTWARE_TITLE), LoadText(IDS_NEW_SOFTWARE_AVAILABLE), m_hIconNew);
  } else {
    m_bNewSw = 0;
  }
  // 5. The version page's update buttons.
  RefreshVersionPage();
}

void CBraksoWareDlg::ReadFwInfoFile() {
  // 1-2. The file's lines (CP949 text, read and removed by the worker) into the list. A file
  //      that did not arrive or could not be read comes to no check and no software check.
  ShowInList(m_lstUpdateInfo, std::exchange(m_vecInfoLines, {}));
  // 3.
  CheckFwUpdateInfo();
  // 4. The software check follows.
  if (SetTimer(IDT_SW_INFO_CHECK, kSwInfoDelayMs, nullptr) == 0) AfxMessageBox(LoadText(IDS_TIMER_FAILED), MB_OK);
}

void CBraksoWareDlg::CheckFwUpdateInfo() {
  std::vector<CString> vecLines;
  if (m_lstUpdateInfo.GetSafeHwnd()) {
    for (int i = 0; i < m_lstUpdateInfo.GetCount(); ++i) {
      CString strItem;
      m_lstUpdateInfo.GetText(i, strItem);
      vecLines.push_back(strItem);
    }
  }
  TakeFwInfoLines(vecLines);
}

BOOL CBraksoWareDlg::TakeFwInfoLines(const std::vector<CString>& vecLines) {
  // The first usable line of this keyboard; only it names the file to download.
  FwInfoLine info;
  if (FindFwInfoLine(vecLines, m_usKbdPID, info) < 0) return FALSE;
  m_strFwFileUrl = ServerFileUrl(GetDownloadServerUrl(), CString(kFwFileServerFolder) + info.strFileName);
  m_strFwFilePath = tv::PathJoin(m_strProfileDir, info.strFileName);
  m_bFwFileChosen = 1;
  if (m_bLdromMode) {
    // The keyboard waits in its boot loader: whatever the version, this file finishes the update.
    m_bNewFw = 1;
  } else if (m_dwFwVersion == 0) {
    // No keyboard has told its version: nothing to compare with, nothing to announce.
  } else if (IsNewerFwVersion(info.dwVersion, m_dwFwVersion)) {
    m_bNewFw = 1;
    m_dwFwLatest = info.dwVersion;
    AnnounceUpdate(LoadText(IDS_NEW_FIRMWARE_TITLE), LoadText(IDS_NEW_FIRMWARE_AVAILABLE), m_hIconNew);
  } else {
    m_bNewFw = 0;
    m_dwFwLatest = 0;
    AnnounceUpdate(CString(), CString(), m_hIcon);
  }
  RefreshVersionPage();
  return TRUE;
}

void CBraksoWareDlg::AnnounceUpdate(const CString& strTitle, const CString& strText, HICON hIcon) {
  if (!strTitle.IsEmpty() || !strText.IsEmpty())
    ShowTrayBalloon(strTitle, strText, NIIF_USER | NIIF_NOSOUND, kBalloonTimeoutMs);
  ModifyTrayIcon([hIcon](NOTIFYICONDATAW& nid) {
    nid.uFlags |= NIF_ICON | NIF_TIP;
    nid.hIcon = hIcon;
    const CString strTip(kTrayTip);
    std::fill(std::begin(nid.szTip), std::end(nid.szTip), 0);
    for (int i = 0; i < strTip.GetLength() && i < 127; ++i) nid.szTip[i] = strTip[i];
  });
}

void CBraksoWareDlg::OnSwupdate() {
  // The installer goes to the Downloads folder and is never run: its folder is opened.
  CDownloadUpdater dlg(LoadText(IDS_DOWNLOADING_PROGRAM), ServerFileUrl(GetDownloadServerUrl(), kInstallerServerFile),
                       tv::PathJoin(m_strDownloadsDir, kInstallerSaveName),
                       CDownloadUpdater::SaveMode::KeepExisting);
  const INT_PTR nResult = dlg.DoModal();
  if (nResult == IDOK) {
    m_strSwFilePath = dlg.m_strSavedPath;
    ShellExecuteW(nullptr, u"open", tv::PathFolder(m_strSwFilePath), nullptr, nullptr, SW_SHOWNORMAL);
  } else if (nResult == IDCANCEL) {
    ShowDownloadFailure(dlg);
  }
}

void CBraksoWareDlg::OnFwdownload() {
  // Without a file named by a firmware check for a newer firmware, the update asks for one.
  if (!m_bFwFileChosen || !m_bNewFw) {
    OnFwupdate();
    return;
  }
  CDownloadUpdater dlg(LoadText(IDS_DOWNLOADING_FIRMWARE), m_strFwFileUrl, m_strFwFilePath,
                       CDownloadUpdater::SaveMode::ReplaceExisting);
  const INT_PTR nResult = dlg.DoModal();
  if (nResult == IDOK) {
    m_strFwFilePath = dlg.m_strSavedPath;
    m_bFwFileDownloaded = TRUE;
    OnFwupdate();
  } else if (nResult == IDCANCEL) {
    ShowDownloadFailure(dlg);
  }
}
