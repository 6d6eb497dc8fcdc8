// CBraksoWareDlg, the firmware update through the keyboard's boot loader.
#include <vector>

#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/Setting.h"
#include "mainwindow/VersionInfoDlg.h"
#include "protocol/SufFile.h"
#include "mainwindow/Update.h"
#include "platform/desktop/FileDialogs.h"
#include "platform/mfc/AppProfile.h"
#include "platform/mfc/CFile.h"
#include "profiles/ProfileFiles.h"
#include "res/ResourceIds.h"
#include "ui/CustomMessageBox.h"
#include "ui/Texts.h"

namespace {

// Where the file of the last update whose programming began is kept.
constexpr char16_t kFirmwareEntry[] = u"Firmware";

// A file that holds a firmware update for the keyboard (read whole; nothing is sent).
bool IsUpdateFileFor(const CString& strPath, WORD wVendorId, WORD wProductId) {
  CFile file;
  if (strPath.IsEmpty() || !file.Open(strPath, CFile::modeRead | CFile::typeBinary)) return false;
  const ULONGLONG nLength = file.GetLength();
  if (nLength > SUF_FILE_MAX) return false;
  std::vector<BYTE> data(static_cast<std::size_t>(nLength));
  const UINT nRead = data.empty() ? 0 : file.Read(data.data(), static_cast<UINT>(data.size()));
  file.Close();
  data.resize(nRead);
  return CheckSufFile(data, wVendorId, wProductId) == SufCheck::Ok;
}

// The user chooses an update file, in front of hOwner; FALSE when cancelled.
BOOL AskForUpdateFile(HWND hOwner, const CString& strFolder, CString& strPath) {
  strPath.Empty();
  tv::desktop::FileDialogRequest request;
  request.kind = tv::desktop::FileDialogRequest::Kind::Open;
  request.owner = hOwner;
  CString strTitle;
  strTitle = LoadText(IDS_UPDATE_CHOOSE_FILE);
  request.title = strTitle.str();
  request.initialFolder = strFolder.str();
  request.filters = {{u"Safe Update Files(suf)", u"*.suf"}};
  const tv::desktop::FileDialogAnswer answer = tv::desktop::AskFileDialog(request);
  if (!answer.accepted || answer.path.empty()) return FALSE;
  strPath = CString(answer.path.c_str());
  return TRUE;
}

}  // namespace

BOOL CBraksoWareDlg::FindResumeFirmwareFile(CString& strUrl, CString& strPath) {
  // 1. The file the server's info file names for this keyboard (downloaded by the dialog).
  strUrl.Empty();
  strPath.Empty();
  const BOOL bNamed = m_fnFwInfoForResume ? m_fnFwInfoForResume(strUrl, strPath) : CheckFwInfoForResume(strUrl, strPath);
  if (bNamed && !strUrl.IsEmpty() && !strPath.IsEmpty()) return TRUE;

  // 2. The file of the interrupted attempt, when it is still a good one.
  strUrl.Empty();
  strPath = AppProfileGetString(kProfilePathSection, kFirmwareEntry);
  if (IsUpdateFileFor(strPath, m_usKbdVID, m_usKbdPID)) return TRUE;

  // 3. The user chooses one.
  return AskForUpdateFile(GetSafeHwnd(), m_strProfileDir, strPath);
}

void CBraksoWareDlg::OnFwupdate() {
  // One update at a time, also while its file is being looked for.
  if (m_pUpdateDlg || m_bFwUpdateStarting) return;
  m_bFwUpdateStarting = TRUE;
  m_bFwResumePosted = FALSE;
  // 1-2. The listener lets the keyboard go; nothing else talks to it until the update ends.
  //      Ending the program is refused from here on.
  m_bLdromMode = 1;
  CloseListenerDevice();
  m_DeviceUpdate.CloseChannel();

  // 3. The file: the one the firmware download just brought; an interrupted update (the boot
  //    loader is there) takes up its own; otherwise the one the last firmware check announced,
  //    else one the user puts on the keyboard.
  CUpdate dlg(this);
  dlg.m_nMode = 16;
  dlg.m_usAppVID = m_usKbdVID;
  dlg.m_usAppPID = m_usKbdPID;
  const WORD bootLoader[2] = {m_usBootVID, m_usBootPID};
  BOOL bHaveFile = TRUE;
  if (m_bNewFw && m_bFwFileDownloaded) {
    // Coming through the firmware download, the file is there already (its progress was
    // shown): it is checked as it is, not fetched again.
    dlg.m_strFwPath = m_strFwFilePath;
  } else if (IsDevicePresent(bootLoader)) {
    bHaveFile = FindResumeFirmwareFile(dlg.m_strFwUrl, dlg.m_strFwPath);
  } else if (m_bNewFw) {
    dlg.m_strFwUrl = m_strFwFileUrl;
    dlg.m_strFwPath = m_strFwFilePath;
  } else {
    bHaveFile = AskForUpdateFile(GetSafeHwnd(), m_strProfileDir, dlg.m_strFwPath);
  }

  m_bFwFileDownloaded = FALSE;

  // 4-5.
  INT_PTR nResult = IDCANCEL;
  if (bHaveFile) {
    {
      CDeviceLockGuard lock;
      m_bListenPause = 1;
    }
    m_pUpdateDlg = &dlg;
    nResult = dlg.DoModal();
    m_pUpdateDlg = nullptr;
  }
  // The keyboard is taken up again whatever the end: with its new firmware after a success,
  // as it stands otherwise.
  m_bLdromMode = 0;
  ReopenDevice();
  if (GetSafeHwnd()) Invalidate(FALSE);
  // 6.
  {
    CDeviceLockGuard lock;
    ResumeListener();
  }
  m_bFwUpdateStarting = FALSE;

  // A keyboard left in its boot loader (no file chosen, or the update ended before the
  // keyboard came back) has only the update ahead of it: the version page offers it, its next
  // arrival asks again, and the user is told both.
  if (nResult != IDOK && IsDevicePresent(bootLoader) && GetSafeHwnd()) {
    if (g_pSetting && g_pVersionInfoDlg && g_pVersionInfoDlg->GetSafeHwnd()) g_pVersionInfoDlg->RefreshUpdateButtons();
    CString strText;
    strText = LoadText(IDS_FW_BOOTLOADER_WAITING);
    CCustomMessageBox box(this);
    box.m_nType = kMessageBoxOk;
    box.m_strMessage = strText;
    box.DoModal();
  }
}
