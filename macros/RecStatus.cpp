#include "macros/RecStatus.h"

#include "macros/MacroDialogFrame.h"
#include "macros/MacroDialogs.h"
#include "macros/MacroRec.h"
#include "platform/win32/user/DisplayMonitors.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/win32/kernel/Clock.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/ProgramColours.h"
#include "ui/Texts.h"

namespace {

constexpr UINT kBackgroundPng = 276;  // 312 x 38
constexpr UINT kStopPng = 277;
constexpr UINT kCounterId = 1537;
constexpr UINT kTimerClock = 101;

}  // namespace

BEGIN_MESSAGE_MAP(CRecStatus, CMacroDialog)
  ON_COMMAND(IDC_RECSTATUS_START_CLOCK, &CRecStatus::OnStartClock)
  ON_COMMAND(IDC_RECSTATUS_RESET_CLOCK, &CRecStatus::OnResetClock)
  ON_BN_CLICKED(IDC_RECSTATUS_STOP, &CRecStatus::OnStop)
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CRecStatus::CRecStatus(CWnd* pParent) : CMacroDialog(IDD, pParent) {}

CRecStatus::~CRecStatus() {
  if (g_pRecStatus == this) g_pRecStatus = nullptr;
}

void CRecStatus::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, kCounterId, m_wndCounter);
  DDX_Control(pDX, IDC_RECSTATUS_STOP, m_btnStop);
}

CString CRecStatus::FormatElapsed(unsigned long long ullMs) {
  const unsigned long long s = ullMs / 1000;
  CString str;
  str.Format(u"%02u:%02u:%02u.%03u", static_cast<unsigned>(s / 3600 % 24), static_cast<unsigned>(s / 60 % 60),
             static_cast<unsigned>(s % 60), static_cast<unsigned>(ullMs % 1000));
  return str;
}

BOOL CRecStatus::OnInitDialog() {
  CDialogEx::OnInitDialog();
  ModifyStyle(WS_CAPTION, 0);
  ModifyStyleEx(0, WS_EX_LAYERED);
  SetLayeredWindowAttributes(RGB(0, 0, 0), 0, LWA_COLORKEY);
  if (!m_pBackground) m_pBackground = DecodePngResource(kBackgroundPng);
  RECT rcWork{0, 0, 0, 0};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
  const int cx = m_pBackground ? static_cast<int>(m_pBackground->GetWidth()) : 312;
  const int cy = m_pBackground ? static_cast<int>(m_pBackground->GetHeight()) : 38;
  SetWindowPos(&CWnd::wndTopMost, rcWork.left, rcWork.top, cx, cy, SWP_NOACTIVATE);
  m_wndCounter.MoveWindow(68, 3, 192, 32);
  m_wndCounter.m_crBack = kProgramBackground;
  m_wndCounter.m_bBar = FALSE;
  m_btnStop.m_nImageId = kStopPng;
  m_btnStop.MoveWindow(262, 5, 28, 28);
  ShowElapsed();
  PostMessage(WM_COMMAND, IDC_RECSTATUS_START_CLOCK, 0);
  return FALSE;
}

BOOL CRecStatus::PreTranslateMessage(MSG* pMsg) {
  // Enter and Esc neither close nor hide the strip.
  if (FilterMacroDialogKeys(pMsg)) return TRUE;
  return CDialogEx::PreTranslateMessage(pMsg);
}

void CRecStatus::OnOK() {}
void CRecStatus::OnCancel() {}

void CRecStatus::OnStartClock() {
  m_dwLastTick = timeGetTime();
  m_bRunning = TRUE;
  SetTimer(kTimerClock, 100);
}

void CRecStatus::Tick() {
  const DWORD now = timeGetTime();
  if (m_bRunning) m_ullElapsedMs += static_cast<DWORD>(now - m_dwLastTick);
  m_dwLastTick = now;
  ShowElapsed();
}

void CRecStatus::ShowElapsed() {
  m_wndCounter.m_strText = FormatElapsed(m_ullElapsedMs);
  if (m_wndCounter.m_hWnd) {
    m_wndCounter.Invalidate();
    m_wndCounter.UpdateWindow();
  }
}

void CRecStatus::OnResetClock() {
  if (m_hWnd) KillTimer(kTimerClock);
  m_bRunning = FALSE;
  m_ullElapsedMs = 0;
  ShowElapsed();
}

void CRecStatus::OnStop() {
  OnResetClock();
  m_bInStop = TRUE;
  if (g_pMacroRec) g_pMacroRec->StartStopRecording(FALSE);
  m_bInStop = FALSE;
}

void CRecStatus::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kTimerClock) Tick();
  else CDialogEx::OnTimer(nIDEvent);
}

void CRecStatus::OnPaint() {
  CPaintDC dc(this);
  MacroDialogPaint paint(*this, dc, m_pBackground);
  DrawMacroLabel(paint.DC(), LoadText(IDS_RECORD), CRect(3, 3, 68, 35), 32, RGB(255, 0, 0), DT_LEFT);
}

BOOL CRecStatus::OnEraseBkgnd(CDC*) { return TRUE; }


void CreateRecStatus(CWnd* pParent) {
  if (g_pRecStatus) return;
  auto* p = new CRecStatus(pParent);
  g_pRecStatus = p;
  if (!p->Create(CRecStatus::IDD, pParent)) {
    g_pRecStatus = nullptr;
    delete p;
    return;
  }
  p->ShowWindow(SW_SHOWNOACTIVATE);
}

void DestroyRecStatus() {
  CRecStatus* p = g_pRecStatus;
  if (!p) return;
  g_pRecStatus = nullptr;
  if (p->m_hWnd) p->KillTimer(kTimerClock);
  if (p->m_bInStop) {
    // Inside the strip's own STOP handling: the window and the object go once that handling
    // has returned to the message loop.
    if (p->m_hWnd) p->ShowWindow(SW_HIDE);
    tv::platform::PostToUiThread([p] {
      if (p->m_hWnd) p->DestroyWindow();
      delete p;
    });
    return;
  }
  if (p->m_hWnd) p->DestroyWindow();
  delete p;
}
