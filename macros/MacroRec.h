// CMacroRec: the modal recorder "MACRO REC" (template 376). It turns the user's keyboard and
// mouse activity into the items of one new PC macro. It never reads the devices itself: the
// macro page's raw-input handling (mainwindow/MacroDlgRawInput.cpp) queues each event here and
// posts the recorder a command, and the recorder turns the queued events into items in its own
// message handling.
// Recording starts and stops with the record hot key (F9), the START/STOP button or the status
// strip's STOP button.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "macros/MacroModel.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/CButton.h"
#include "macros/MacroDialogFrame.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/mfc/CEdit.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CStatic.h"
#include "platform/string/CString.h"
#include "ui/ColorEdit.h"
#include "ui/GdipButton.h"
#include "ui/MultiLineListBox.h"

// RecOptions bits.
inline constexpr DWORD REC_OPT_KEYS = 0x01;
inline constexpr DWORD REC_OPT_BUTTONS = 0x02;
inline constexpr DWORD REC_OPT_MOVEMENT = 0x04;
inline constexpr DWORD REC_OPT_WHEEL = 0x08;
inline constexpr DWORD REC_OPT_DELAY = 0x10;
inline constexpr DWORD REC_OPT_SCALED = 0x40;
inline constexpr DWORD REC_OPT_ABSOLUTE = 0x80;
inline constexpr DWORD REC_OPT_POSITION = 0x100;

// Mouse event codes of the recorder: the mouse buttons' virtual-key codes, and the wheel.
inline constexpr WORD REC_CODE_WHEEL_UP = 0x0A;
inline constexpr WORD REC_CODE_WHEEL_DOWN = 0x0B;

// Commands by which the router tells the recorder that events are queued.
inline constexpr UINT IDC_REC_KEY_EVENT = 1100;
inline constexpr UINT IDC_REC_MOUSE_EVENT = 1101;
inline constexpr UINT IDC_REC_STARTSTOP = 1037;

// The recorder's own key mapping: virtual-key code (with the record's flags and make code) to
// USB HID usage; 0 for a code it does not know. The right-hand Ctrl and Alt come with the E0
// flag, the right Windows key as VK 92.
UINT RecVkToHidUsage(UINT nVk, UINT nFlags, UINT nMakeCode);

// Keys whose key-down has been recorded and whose key-up has not (scan << 16 | vk).
extern std::vector<DWORD> g_vecRecHeldKeys;
// The reference point of relative positions.
extern POINT g_ptRecLast;

class CMacroRec : public CMacroDialog {
 public:
  enum { IDD = 376 };

  explicit CMacroRec(CWnd* pParent = nullptr);
  ~CMacroRec() override;

  // One event handed over by the router.
  struct RecEvent {
    BOOL bKey = FALSE;
    WORD wCode = 0;   // key: virtual-key code; mouse: button code or wheel code
    WORD wScan = 0;   // key: scan code (extended keys 0xE0xx)
    BOOL bDown = FALSE;
    BOOL bMoved = FALSE;
    WORD wWheelData = 0;
    POINT pt{0, 0};   // cursor position relative to the virtual screen's origin
  };

  MacroRecord* m_pRecord = nullptr;  // set by the opener; not owned
  int m_nRepeatMode = 3;
  WORD m_wLastVk = 0;
  WORD m_wLastScan = 0;
  int m_nOriginItems = 0;
  BOOL m_bRecording = FALSE;
  DWORD m_dwLastEventTime = 0;
  CString m_strName;
  CString m_strSummary;
  // Whether input to any window is seen (X11); without it "Hide when recording" is off.
  BOOL m_bGlobalInput = TRUE;

  // Shows the item-limit text; replaceable so that tests see it without a modal box.
  std::function<void()> m_fnLimitMessage;

  // The router's side: queue one event and tell the recorder.
  void QueueEvent(const RecEvent& ev);
  // Handles every queued event in arrival order (commands 1100 and 1101).
  void ProcessQueuedEvents();
  size_t QueuedEventCount() const { return m_queEvents.size(); }

  void StartStopRecording(BOOL bStart);
  void OnKeyEvent(const RecEvent& ev);
  void OnMouseEvent(const RecEvent& ev);
  // Appends the items of a key event (action 1 down, 2 up); FALSE when the limit stopped it.
  BOOL AddRecKey(DWORD dwKeyWord, int nAction);
  BOOL AddRecMouse(LONG x, LONG y, DWORD dwFlags);
  // The pause before an event; FALSE when the item limit stopped the recording.
  BOOL AddRecDelay();
  void UpdateRecSummary();
  // Fills a new record: name "Macro Rec. %d", properties, once, the start item.
  static void PrepareNewRecord(MacroRecord& rec);

  // Controls.
  CColorEdit m_editName;       // 1021
  CGdipButton m_btnStartStop;  // 1037
  CGdipButton m_chkHide;       // 1060
  CGdipButton m_radInfinite, m_radWhilePressed, m_radCount;  // 1536..1538
  CColorEdit m_editCount;      // 1020
  CGdipButton m_chkKeys, m_chkButtons, m_chkPosition, m_chkAbsolute, m_chkWheel, m_chkDelay, m_chkMovement;
  CColorEdit m_editInterval;   // 1031
  CEdit m_editDistance;        // 1032 (hidden)
  CMultiLineListBox m_listItems;  // 1004
  CGdipButton m_btnOK, m_btnCancel;
  CStatic m_staticNote;        // 1061: why only the program's own windows are recorded
  CFont m_font;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnRecEvent();
  afx_msg void OnStartStop();
  afx_msg void OnOption(UINT nId);
  afx_msg void OnRepeatRadio(UINT nId);
  afx_msg void OnHideToggle();
  afx_msg void OnNameChange();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDestroy();

 private:
  std::deque<RecEvent> m_queEvents;
  // Keys whose press and release were both recorded in this run: a second release of one of
  // them (some X servers repeat a modifier's release) is not a key of its own.
  std::vector<DWORD> m_vecReleasedKeys;
  BOOL m_bFirstErase = TRUE;
  void StopForLimit();
  void ShowOptionChecks();
  void EnableOptions(BOOL bEnable);
  void SetupButton(CGdipButton& b, UINT nImage, UINT nAlt, const CString& strCaption);

  DECLARE_MESSAGE_MAP()
};
