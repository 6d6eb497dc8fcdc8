// CBraksoWareDlg: the firmware-info check an interrupted update runs before it resumes.
//
// It is the firmware check of the update checks: the same information file from the download
// server, received into the same kind of private temporary file (at most 64 KiB), the same
// parsing (only this keyboard's line, only a plain file name). The download runs on a worker;
// the window waits under a wait box, whose loop keeps it answering.
#include <atomic>
#include <memory>

#include "mainwindow/BraksoWareDlg.h"
#include "device/ServerSettings.h"
#include "device/InfoFileDownload.h"
#include "device/UpdateInfo.h"
#include "platform/win32/files/FileApi.h"
#include "platform/win32/user/WinUser.h"
#include "res/ResourceIds.h"
#include "ui/CustomMessageBox.h"
#include "ui/Texts.h"

namespace {

// One lookup, shared by the window and its worker.
struct FwInfoLookup {
  CBraksoWareDlg* pOwner = nullptr;
  CString strUrl;
  CString strPath;
  std::vector<CString> vecLines;
  HRESULT hr = E_FAIL;
  std::atomic<bool> bDone{false};
  CCustomMessageBox* pBox = nullptr;  // the wait box while it is open (UI thread only)
};

UINT FwInfoLookupThreadProc(LPVOID pParam) {
  const std::unique_ptr<std::shared_ptr<FwInfoLookup>> holder(static_cast<std::shared_ptr<FwInfoLookup>*>(pParam));
  const std::shared_ptr<FwInfoLookup> lookup = *holder;
  lookup->hr = FetchInfoLines(lookup->pOwner, lookup->strUrl, lookup->strPath, true, lookup->vecLines);
  lookup->bDone = true;
  // The wait box ends (on the UI thread, where it lives).
  tv::platform::PostToUiThread([lookup] {
    bool bOurs = false;
    {
      std::lock_guard lock(CustomMessageBoxLock());
      bOurs = lookup->pBox != nullptr && g_pCustomMessageBox == lookup->pBox;
    }
    if (bOurs) CloseCustomMessageBox();
  });
  return 0;
}

}  // namespace

BOOL CBraksoWareDlg::CheckFwInfoForResume(CString& strUrl, CString& strPath) {
  if (!HasDownloadServer()) return FALSE;
  auto lookup = std::make_shared<FwInfoLookup>();
  lookup->pOwner = this;
  lookup->strUrl = ServerFileUrl(GetDownloadServerUrl(), kFwInfoServerPath);
  lookup->strPath = NewPrivateInfoFile(u"tandrel-vrel-fwinfo-");
  if (lookup->strPath.IsEmpty()) return FALSE;
  auto* pParam = new std::shared_ptr<FwInfoLookup>(lookup);
  if (!m_Workers.Begin(FwInfoLookupThreadProc, pParam)) {
    delete pParam;
    DeleteFileW(lookup->strPath);
    return FALSE;
  }
  // Until the worker ends; a box closed by anything else opens again.
  CString strWait;
  strWait = LoadText(IDS_FW_RESUME_LOOKING);
  while (!lookup->bDone) {
    CCustomMessageBox box(this);
    box.m_nType = kMessageBoxWait;
    box.m_strMessage = strWait;
    {
      std::lock_guard lock(CustomMessageBoxLock());
      lookup->pBox = &box;
    }
    if (!lookup->bDone) box.DoModal();
    std::lock_guard lock(CustomMessageBoxLock());
    lookup->pBox = nullptr;
  }
  if (FAILED(lookup->hr)) return FALSE;

  // The firmware check itself, on the lines that arrived (the keyboard waits in its boot
  // loader, so any version of its line is the one to take).
  if (m_lstUpdateInfo.GetSafeHwnd()) {
    m_lstUpdateInfo.ResetContent();
    for (const CString& strLine : lookup->vecLines) m_lstUpdateInfo.AddString(strLine);
  }
  if (!TakeFwInfoLines(lookup->vecLines)) return FALSE;
  strUrl = m_strFwFileUrl;
  strPath = m_strFwFilePath;
  return TRUE;
}
