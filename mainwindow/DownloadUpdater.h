// CDownloadUpdater: the small borderless modal dialog that downloads one file from the download
// server while it shows the elapsed time and the share received: the new version's installer
// (into the Downloads folder) and the firmware file that a firmware update programs (into the
// profile folder).
//
// The file is received under a temporary name in its folder (mode 0600, never executable) and
// gets its own name only when the whole file arrived. An installer never replaces a file the
// user already has: when its name is taken it is saved as "TandrelVrelUpdate (2).exe" and so
// on. Nothing downloaded is ever run.
//
// DoModal ends with IDOK when the file is saved (m_strSavedPath names it), IDCANCEL when the
// download failed (m_hrResult tells why) and IDABORT when the user stopped it with Esc. Enter
// does not end it; the worker has always ended before it returns.
#pragma once

#include <atomic>

#include "device/WorkerRegistry.h"
#include "device/Callback.h"
#include "device/Stopwatch.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/AfxMsg.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/string/CString.h"
#include "ui/StaticCounter.h"
#include "ui/TextProgressCtrl.h"

class CWinThread;

// The worker's end, posted to the dialog: wParam 0, lParam the download's HRESULT.
inline constexpr UINT WM_DOWNLOAD_DONE = WM_APP + 0x132;

class CDownloadUpdater : public CDialogEx {
 public:
  enum { IDD = 381 };
  // What happens when a file of the target's name exists already.
  enum class SaveMode { KeepExisting, ReplaceExisting };
  static constexpr UINT_PTR kElapsedTimer = 101;
  static constexpr UINT kElapsedPeriodMs = 100;
  static constexpr UINT kBackgroundPng = 340;
  static constexpr UINT kIdStart = 3;
  static constexpr UINT kIdProgress = 1334;
  static constexpr UINT kIdElapsed = 1537;

  // strTitleText is drawn at the top; strUrl is fetched into strSavePath.
  CDownloadUpdater(const CString& strTitleText, const CString& strUrl, const CString& strSavePath, SaveMode mode,
                   CWnd* pParent = nullptr);
  ~CDownloadUpdater() override;

  CTextProgressCtrl m_ctlProgress;  // 1334
  CStaticCounter m_ctlElapsed;      // 1537
  CString m_strTitleText;
  CString m_strUrl;
  CString m_strSavePath;            // the name the file should have
  CString m_strSavedPath;           // the name it got (after IDOK)
  SaveMode m_saveMode;
  CBrush m_brBack;
  HBITMAP m_hBackBitmap = nullptr;
  Gdiplus::Bitmap* m_pBackImage = nullptr;
  CStopwatch m_stopwatch;
  std::atomic<HRESULT> m_hrResult{S_FALSE};  // S_FALSE until the worker ends
  // Why the file could not be written (a Win32 error), when m_hrResult is INET_E_CANNOT_WRITE_FILE.
  std::atomic<DWORD> m_dwWriteError{ERROR_SUCCESS};
  std::atomic<int> m_bStopRequested{0};  // Esc: the worker gives the download up
  BOOL m_bDownloading = FALSE;           // UI thread: a worker runs

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Enter: nothing (the dialog ends by itself when the download ends).
  void OnOK() override;
  // Esc: stops the download; the dialog ends with IDABORT once the worker has ended.
  void OnCancel() override;
  afx_msg void OnBnClickedStart();  // 3
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg LRESULT OnDownloadDone(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();

  // The download itself (runs on the worker thread); posts WM_DOWNLOAD_DONE at its end.
  void DownloadInstaller();
  // The share received so far, 0..100 (the worker's callback writes it).
  std::atomic<int> m_nPercent{0};

 private:
  CWorkerRegistry m_Workers;
  DECLARE_MESSAGE_MAP()
};

// The download dialog while it is open (UI thread), else null.
extern CDownloadUpdater* g_pDownloadUpdater;
// The running download worker, null when none runs.
extern std::atomic<CWinThread*> g_pDownloadUpdaterThread;
UINT DownloadUpdaterThreadProc(LPVOID pParam);

// The first free name of "name.ext", "name (2).ext", "name (3).ext" ... in the path's folder.
CString FreeDownloadName(const CString& strPath);
