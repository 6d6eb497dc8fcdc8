// CUpdate: the modal dialog that carries one firmware update of the keyboard from start to end:
// it downloads (or takes) the update file, checks and loads it, lets the keyboard restart into
// its boot loader, programs it, waits for the keyboard to come back with its new firmware,
// shows the new version and closes itself (template 158).
//
// Every dead end (a file that is not for this keyboard, no boot loader within 30 s, a boot
// loader of another keyboard, programming that keeps failing, no keyboard within 30 s after
// programming) states its reason in the status line and shows Close. Enter and Esc never end
// the dialog while a worker runs, and the workers are joined before it ends.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "device/WorkerRegistry.h"
#include "device/DeviceUpdate.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/hid/DeviceNotification.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/string/CString.h"
#include "ui/ColorEdit.h"
#include "ui/GdipButton.h"
#include "ui/TextProgressCtrl.h"

inline constexpr UINT IDD_UPDATE = 158;
inline constexpr UINT IDC_UPDATE_STATUS = 1001;
inline constexpr UINT IDC_UPDATE_PROGRESS = 1002;
inline constexpr UINT IDC_UPDATE_OPEN = 1095;
inline constexpr UINT IDC_UPDATE_START = 4;
inline constexpr UINT IDC_UPDATE_DOWNLOAD = 5;

// The dialog's own timers.
inline constexpr UINT_PTR IDT_UPD_START = 101;         // 5,000 ms: programming starts
inline constexpr UINT_PTR IDT_UPD_VERSION = 102;       // 3,000 ms: the new version is read
inline constexpr UINT_PTR IDT_UPD_CLOSE = 103;         // 5,000 ms: the dialog ends with IDOK
inline constexpr UINT_PTR IDT_UPD_BOOT_WAIT = 104;     // 30,000 ms: no boot loader came
inline constexpr UINT_PTR IDT_UPD_APP_WAIT = 105;      // 30,000 ms: no application came
inline constexpr UINT kUpdStartDelayMs = 5000;
inline constexpr UINT kUpdVersionDelayMs = 3000;
inline constexpr UINT kUpdCloseDelayMs = 5000;
inline constexpr UINT kUpdDeviceWaitMs = 30000;
// Programming attempts before the update gives up.
inline constexpr int kUpdProgramAttempts = 3;

// What the workers report to the dialog (posted; wParam the outcome).
inline constexpr UINT WM_UPD_DOWNLOADED = WM_APP + 0x150;
inline constexpr UINT WM_UPD_CHECKED = WM_APP + 0x151;
inline constexpr UINT WM_UPD_PROGRAMMED = WM_APP + 0x152;
inline constexpr UINT WM_UPD_VERSION = WM_APP + 0x153;

// The outcome of the check and load of the file.
enum UpdCheck : int {
  UPDCHECK_WAIT_BOOTLOADER = 0,  // nothing with the file's ids present yet
  UPDCHECK_RESTARTING = 1,       // the keyboard was asked to restart into its boot loader
  UPDCHECK_IN_BOOTLOADER = 2,    // the boot loader is there and reports this keyboard
  UPDCHECK_UNREADABLE,
  UPDCHECK_BAD_FILE,
  UPDCHECK_WRONG_DEVICE,         // the boot loader reports other ids (or none)
  UPDCHECK_LOAD_FAILED,          // the boot-loader refresh failed
};
// The outcome of one programming attempt.
enum UpdProgram : int { UPDPROG_OK = 0, UPDPROG_FAILED, UPDPROG_WRONG_DEVICE };

class CUpdate : public CDialogEx {
 public:
  explicit CUpdate(CWnd* pParent = nullptr);
  ~CUpdate() override;

  // Reads the file and checks its ids against the boot loader's identity (when the boot
  // loader is present) or the keyboard's presence; one of UpdCheck.
  int CheckUpdateFile(CString strPath);
  // One programming attempt (identity, programming, restart); one of UpdProgram.
  int RunUpdate();
  BOOL ProgramFirmware();
  void ShowFirmwareVersion();

  // Whether a worker of the dialog runs.
  BOOL IsWorking();
  BOOL IsAtDeadEnd() const { return m_bDeadEnd; }
  // Every text the status line showed, in order.
  const std::vector<CString>& StatusHistory() const { return m_vecStatusShown; }

  CDeviceUpdate m_DeviceUpdate;
  int m_nMode = 0;
  WORD m_usAppVID = 0;
  WORD m_usAppPID = 0;
  CString m_strFwUrl;   // empty: the file at m_strFwPath is used as it is
  CString m_strFwPath;
  WORD m_usSufVID = 0;
  WORD m_usSufPID = 0;
  CString m_strMiPath[4];
  std::atomic<int> m_bArmed{0};
  std::atomic<int> m_bUpdateOK{0};
  std::atomic<int> m_bProgramDone{0};
  CTextProgressCtrl m_ctlProgress;
  CColorEdit m_editStatus;
  CGdipButton m_btnOK;
  CGdipButton m_btnClose;
  CFont m_font;
  Gdiplus::Bitmap* m_pBackImage = nullptr;
  CBrush m_brBack;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnBnClickedStart();
  afx_msg void OnBnClickedDownload();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnDownloaded(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnChecked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnProgrammed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnVersion(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  friend UINT UpdDownloadThreadProc(LPVOID pParam);
  friend UINT UpdCheckThreadProc(LPVOID pParam);
  friend UINT UpdWorkThreadProc(LPVOID pParam);
  friend UINT UpdVersionThreadProc(LPVOID pParam);

  void SetStatus(const CString& strText);
  void StartTimer(UINT_PTR nId, UINT nElapse);
  // The update cannot go on: the reason in the status line, Close shown.
  void DeadEnd(const CString& strReason);
  void OnBootLoaderArrival();
  void OnApplicationArrival(const CString& strPath);
  // Joins the workers and ends the dialog.
  void Finish(int nResult);

  CWorkerRegistry m_workers;
  HDEVNOTIFY m_hDeviceNotify = nullptr;
  BOOL m_bDeadEnd = FALSE;
  int m_nAttempts = 0;
  std::vector<CString> m_vecStatusShown;
  CString m_strWorkError;  // the reason of the last failed check or attempt (set by the worker)
};

// What the command object is told of the programming's progress, shown on bar: at once on the
// UI thread, posted to it from a worker. The bar must outlive the workers that may report.
std::function<void(int nPercent)> ProgressToBar(CWnd& bar);

UINT UpdDownloadThreadProc(LPVOID pParam);
UINT UpdCheckThreadProc(LPVOID pParam);
UINT UpdWorkThreadProc(LPVOID pParam);
UINT UpdVersionThreadProc(LPVOID pParam);

// One worker of each kind at a time in the process.
extern std::atomic<CWinThread*> g_pUpdDownloadThread;
extern std::atomic<CWinThread*> g_pUpdCheckThread;
extern std::atomic<CWinThread*> g_pUpdWorkThread;
extern std::atomic<CWinThread*> g_pUpdVersionThread;
