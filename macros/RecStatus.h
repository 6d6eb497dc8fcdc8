// CRecStatus: the small floating strip (template 274) that is visible while the recorder
// records: a red "Record" caption, a seven-segment counter with the elapsed recording time and
// a STOP button. It stays on top of every window, so it remains visible while the recorder and
// the main window are hidden. The recorder creates it at each start and destroys it at each stop.
#pragma once

#include "platform/gdiplus/GdiPlus.h"
#include "macros/MacroDialogFrame.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/string/CString.h"
#include "ui/GdipButton.h"
#include "ui/StaticCounter.h"

inline constexpr UINT IDC_RECSTATUS_STOP = 3;
inline constexpr UINT IDC_RECSTATUS_START_CLOCK = 4;
inline constexpr UINT IDC_RECSTATUS_RESET_CLOCK = 5;

class CRecStatus : public CMacroDialog {
 public:
  enum { IDD = 274 };
  explicit CRecStatus(CWnd* pParent = nullptr);
  ~CRecStatus() override;

  CStaticCounter m_wndCounter;  // 1537
  CGdipButton m_btnStop;        // 3
  DWORD m_dwLastTick = 0;             // clock time of the previous tick
  unsigned long long m_ullElapsedMs = 0;  // the elapsed recording time
  BOOL m_bRunning = FALSE;
  BOOL m_bInStop = FALSE;         // the STOP click is being handled

  // "HH:MM:SS.mmm" of an elapsed time (hours of the day: the remainder below 24 hours).
  static CString FormatElapsed(unsigned long long ullMs);
  // One tick: adds the time since the previous one and shows the sum.
  void Tick();

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnStartClock();
  afx_msg void OnResetClock();
  afx_msg void OnStop();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);

 private:
  void ShowElapsed();
  DECLARE_MESSAGE_MAP()
};

// Creates the strip modelessly over pParent and shows it (g_pRecStatus).
void CreateRecStatus(CWnd* pParent);
// Destroys the open strip. Called from the strip's own STOP handling, the window goes once
// that handling has finished.
void DestroyRecStatus();
