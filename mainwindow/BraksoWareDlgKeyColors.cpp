// CBraksoWareDlg, per-key colours: selection, upload, read-back and the colour pickers.
#include "mainwindow/BraksoWareDlg.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>

#include "mainwindow/MainWindowGlobals.h"
#include "mainwindow/AssignWnd.h"
#include "mainwindow/BraksoWareDlgRestyle.h"
#include "protocol/CommandPacket.h"
#include "device/KeyboardCommands.h"
#include "mainwindow/BraksoWareDlgLightingShared.h"
#include "mainwindow/FrontLed.h"
#include "device/KeyColorTransfer.h"
#include "device/KeyboardTransaction.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "platform/win32/controls/CommonControls.h"
#include "platform/win32/kernel/Threads.h"
#include "platform/win32/user/UiThreadCalls.h"
#include "platform/win32/user/WinUser.h"
#include "profiles/SettingsImages.h"
#include "ui/Texts.h"

namespace {

constexpr int kProgressDone = 100;
// A wait for the upload worker looks again at least this often, should a wake-up be missed.
constexpr int kUploadRecheckMs = 20;

// Runs a window change on the UI thread: at once when called there, else queued to it. A
// queued change finds the window again by its handle, so a window destroyed in between is left
// alone.
template <class Change>
void OnUiThread(CBraksoWareDlg* pDlg, Change change) {
  if (tv::platform::IsUiThread()) {
    change(*pDlg);
    return;
  }
  const HWND hWnd = pDlg->GetSafeHwnd();
  tv::platform::PostToUiThread([hWnd, change] {
    if (g_pMainDlg && hWnd && g_pMainDlg->GetSafeHwnd() == hWnd) change(*g_pMainDlg);
  });
}

void Repaint(CWnd* pWnd) {
  if (pWnd && pWnd->GetSafeHwnd()) pWnd->InvalidateRect(nullptr, FALSE);
}

}  // namespace

// ---- The colour upload ---------------------------------------------------------------------
//
// Each colour given to the keys becomes one upload job: what the keyboard is to get, taken on
// the UI thread when the colour is given (the selection, every key's colour, the layout's key
// count, the layer and the LED state). One worker runs the jobs in order; a colour given while
// it runs adds a job, so every colour picked reaches the keyboard, and the worker goes on until
// none is left. The worker reads nothing the UI thread changes.
//
// Each job is one keyboard transaction (device/KeyboardTransaction.h), its save included: the
// worker takes the next job only once it holds the transaction, so a later action of the user
// that first drops the queued jobs (SupersedeKeyColorUploads) and then takes the transaction
// comes after at most the job in progress, never before a job it dropped. A job queued while
// an alike one still waits joins it: the keyboard ends the same, without a second upload's
// pauses.

namespace {

struct UploadJob {
  std::vector<unsigned int> vecKeys;
  COLORREF aColors[KEY_COLOR_COUNT] = {};
  int nLayoutKeys = 0;
  BOOL bMaskLayer = FALSE;
  BOOL bLedOn = TRUE;
  bool bSave = true;  // the record and the profile take the colours (not for LED test steps)
  // A static preset lit the keys when the colour was given. Committing the colours turns the
  // keyboard's preset off, and the keys not sent then show the keyboard's own stored colours
  // (black after a preset): the colours are read back so the pictures show what it shows.
  bool bPresetShowing = false;
  // A colour given to the keys switches the keyboard to static key colours first (1A 03); an
  // upload that only restores colours (the LED test's end) does not.
  bool bStaticFirst = false;
};

std::mutex s_uploadLock;
std::deque<UploadJob> s_uploadJobs;  // under s_uploadLock
bool s_bUploadRunning = false;       // under s_uploadLock: a worker runs (or is starting)
// Counts the user's actions that replaced the uploads (under s_uploadLock). What a job still has
// to show on the windows once it is over is left alone when such an action came meanwhile: the
// buttons and the record then belong to that action.
unsigned s_nSupersedeCount = 0;
// Window changes of finished jobs still queued to the UI thread (under s_uploadLock): an upload
// counts as running until they have run, for they may save the profile too.
int s_nFollowUps = 0;

unsigned SupersedeCount() {
  std::scoped_lock lock(s_uploadLock);
  return s_nSupersedeCount;
}

UINT UploadKeyColorsThreadProc(LPVOID pParam) {
  static_cast<CBraksoWareDlg*>(pParam)->UploadKeyColors();
  return 0;
}

// A job still waiting takes a later one's keys and colours when both reach the keyboard the same
// way; the later job's colours are the newer snapshot of every key.
bool JoinWaitingJob(UploadJob& waiting, const UploadJob& later) {
  if (waiting.bMaskLayer != later.bMaskLayer || waiting.bLedOn != later.bLedOn || waiting.bSave != later.bSave ||
      waiting.nLayoutKeys != later.nLayoutKeys || waiting.bStaticFirst != later.bStaticFirst ||
      waiting.bPresetShowing || later.bPresetShowing)
    return false;
  for (unsigned int k : later.vecKeys) {
    if (std::find(waiting.vecKeys.begin(), waiting.vecKeys.end(), k) == waiting.vecKeys.end()) waiting.vecKeys.push_back(k);
  }
  std::memcpy(waiting.aColors, later.aColors, sizeof waiting.aColors);
  return true;
}

// Takes the next job; when none is left the worker ends (both under the lock, so a job added
// at the same moment starts a new worker instead of being left behind).
std::optional<UploadJob> NextUploadJob() {
  std::scoped_lock lock(s_uploadLock);
  if (s_uploadJobs.empty() || tv::platform::IsThreadStopRequested()) {
    s_uploadJobs.clear();
    s_bUploadRunning = false;
    return std::nullopt;
  }
  UploadJob job = std::move(s_uploadJobs.front());
  s_uploadJobs.pop_front();
  return job;
}

// Runs a window change of a job on the UI thread. The upload counts as running until the change
// has begun (or was dropped with its window): a wait for the uploads comes after it, and a wait
// that the change itself runs into (a timer that fires while it waits for the keyboard) must not
// wait for it.
template <class Change>
void FollowUp(CBraksoWareDlg* pDlg, Change change) {
  struct Pending {
    std::atomic<bool> bCounted{true};
    void Begin() {
      if (!bCounted.exchange(false)) return;
      std::scoped_lock lock(s_uploadLock);
      --s_nFollowUps;
    }
    ~Pending() { Begin(); }
  };
  {
    std::scoped_lock lock(s_uploadLock);
    ++s_nFollowUps;
  }
  auto pending = std::make_shared<Pending>();
  OnUiThread(pDlg, [change, pending](CBraksoWareDlg& dlg) {
    pending->Begin();
    change(dlg);
  });
}

// The same, unless an action of the user replaced the uploads since the job began.
template <class Change>
void FollowUpUnlessSuperseded(CBraksoWareDlg* pDlg, unsigned nCount, Change change) {
  FollowUp(pDlg, [nCount, change](CBraksoWareDlg& dlg) {
    if (SupersedeCount() == nCount) change(dlg);
  });
}

// Saves of the uploads queued to the UI thread and not yet run (or dropped with their window).
std::atomic<int> s_nSavesQueued{0};

// Saves the record into the current profile's file. The save reads the profile list (a window)
// and may show a failure, so it runs on the UI thread: a worker queues it there, and the upload
// counts as running until it has run. It is never dropped as superseded (it writes what the
// record holds when it runs), and a window that goes first makes it as it goes
// (SaveQueuedKeyColorSave).
void SaveCurrentProfile(CBraksoWareDlg& dlg) {
  if (tv::platform::IsUiThread()) {
    dlg.SaveProfile(dlg.m_nCurProfile);
    return;
  }
  struct Queued {
    Queued() { ++s_nSavesQueued; }
    ~Queued() { --s_nSavesQueued; }
  };
  FollowUp(&dlg, [queued = std::make_shared<Queued>()](CBraksoWareDlg& d) { d.SaveProfile(d.m_nCurProfile); });
}

void RestyleAfterUpload(CBraksoWareDlg& dlg, bool bFill, BOOL bMaskLayer) {
  using namespace restyle;
  if (!bFill) StylePresetButtonOff(dlg);
  Repaint(g_pFrontLed);
  if (bMaskLayer) return;
  Toggle(dlg.m_btnWave, FALSE, kWhite);
  Enable(dlg.m_btnWave, TRUE);
  Toggle(dlg.m_btnKeyLed, TRUE, kWhite);
  Enable(dlg.m_btnKeyLed, FALSE);
  Toggle(dlg.m_btnKeyMask, FALSE, kWhite);
  Enable(dlg.m_btnKeyMask, TRUE);
}

// Committing colours over a static preset turns the keyboard's preset off: the keys sent show
// their colours and every other key what the keyboard holds for it (black after a preset), no
// longer the preset's colour. Those other keys' colours are read from the keyboard, so the
// pictures, the record and the profile show what the keyboard shows; the record notes the
// preset as off, as the keyboard has it, so the profile replays these colours. The keys sent
// keep the colour as picked.
void TakeKeyboardColoursOfUnsentKeys(CBraksoWareDlg& dlg, const std::vector<unsigned int>& vecSent) {
  COLORREF aColors[KEY_COLOR_COUNT];
  std::memcpy(aColors, g_clrKeyColors, sizeof aColors);
  bool aAnswered[KEY_COLOR_COUNT] = {};
  ReadKeyColorsInBatches(dlg.m_DeviceUpdate, aColors, aAnswered, nullptr);
  bool aSent[KEY_COLOR_COUNT] = {};
  for (unsigned int k : vecSent)
    if (k < static_cast<unsigned int>(KEY_COLOR_COUNT)) aSent[k] = true;
  const BOOL bLedOn = dlg.m_bLedOn;
  g_Settings.Patch([&](SettingsImage& rec) {
    for (int k = 0; k < KEY_COLOR_COUNT; ++k) {
      if (aSent[k] || !aAnswered[k]) continue;
      rec.clrKeys[k] = aColors[k];
      if (bLedOn) g_clrKeyColors[k] = aColors[k];
    }
    if (rec.byEffectKind == EFFECT_KIND_STATIC) rec.byEffectMode |= EFFECT_MODE_PRESET_OFF;
  });
  dlg.SaveProfile(dlg.m_nCurProfile);
  Repaint(g_pAssignWnd);
  Repaint(g_pFrontLed);
}

// One job, under the keyboard transaction the caller holds. nCount: the supersede count when the
// job was taken.
void RunUploadJob(CBraksoWareDlg& dlg, UploadJob& job, unsigned nCount) {
  // 1. The colours into the record, saved.
  if (job.bSave) {
    g_Settings.Write(SETTINGS_OFS_KEY_COLORS, job.aColors, sizeof job.aColors);
    SaveCurrentProfile(dlg);
  }

  // 2-3. To the keyboard: static key colours (for a colour given), then one fill for the whole layout in one colour,
  // else key by key.
  if (job.bStaticFirst) SetLedMode(dlg.m_DeviceUpdate, LEDMODE_STATIC_COLORS, 0);
  BYTE abyMask[LED_KEY_MASK_SIZE] = {};
  LedColor16 wLast = dlg.m_wLastColor16;
  const bool bFill =
      UploadKeyColorSequence(dlg.m_DeviceUpdate, job.vecKeys, job.nLayoutKeys, job.aColors, abyMask, wLast) != FALSE;
  dlg.m_wLastColor16 = wLast;
  std::array<BYTE, LED_KEY_MASK_SIZE> mask;
  std::memcpy(mask.data(), abyMask, mask.size());
  OnUiThread(&dlg, [mask](CBraksoWareDlg&) { std::memcpy(g_abyLedKeyMask, mask.data(), mask.size()); });

  // 4. On the mask layer the keyboard shows the key mask.
  if (job.bMaskLayer) {
    SetLedMode(dlg.m_DeviceUpdate, LEDMODE_KEY_MASK, 0);
    if (job.bSave) {
      g_Settings.Patch([](SettingsImage& rec) {
        rec.byEffectKind = EFFECT_KIND_KEY_MASK;
        rec.byEffectMode = 0;
      });
      SaveCurrentProfile(dlg);
    }
  }

  // 5. The picture and, on the colour layer, the effect buttons: static key colours.
  const BOOL bMaskLayer = job.bMaskLayer;
  FollowUpUnlessSuperseded(&dlg, nCount,
                           [bFill, bMaskLayer](CBraksoWareDlg& d) { RestyleAfterUpload(d, bFill, bMaskLayer); });

  // After a preset the keys not sent show what the keyboard holds for them.
  if (job.bPresetShowing) {
    FollowUpUnlessSuperseded(&dlg, nCount, [vecSent = job.vecKeys](CBraksoWareDlg& dlg) {
      if (dlg.GetSafeHwnd()) TakeKeyboardColoursOfUnsentKeys(dlg, vecSent);
    });
  }

  // 6. With the LEDs off, the on/off state goes to the keyboard again a second later.
  if (!job.bLedOn) {
    OnUiThread(&dlg, [](CBraksoWareDlg& dlg) {
      if (dlg.GetSafeHwnd() && !dlg.SetTimer(IDT_LED_ONOFF, 1000, nullptr)) AfxMessageBox(LoadText(IDS_TIMER_FAILED));
    });
  }
}

}  // namespace

static UploadJob MakeUploadJob(const CBraksoWareDlg& dlg, bool bSave, bool bPresetShowing, bool bStaticFirst) {
  UploadJob job;
  job.vecKeys = g_vecSelectedKeys;
  std::memcpy(job.aColors, g_clrKeyColors, sizeof job.aColors);
  job.nLayoutKeys = LayoutKeySetSize(dlg.m_nLayout);
  job.bMaskLayer = dlg.m_bMaskLayer;
  job.bLedOn = dlg.m_bLedOn;
  job.bSave = bSave;
  job.bPresetShowing = bPresetShowing;
  job.bStaticFirst = bStaticFirst;
  return job;
}

void QueueKeyColorUpload(CBraksoWareDlg& dlg, bool bSave, bool bPresetShowing, bool bStaticFirst) {
  UploadJob job = MakeUploadJob(dlg, bSave, bPresetShowing, bStaticFirst);
  {
    std::scoped_lock lock(s_uploadLock);
    if (s_uploadJobs.empty() || !JoinWaitingJob(s_uploadJobs.back(), job)) s_uploadJobs.push_back(std::move(job));
    if (s_bUploadRunning) return;
    s_bUploadRunning = true;
  }
  if (!dlg.m_Workers.Begin(UploadKeyColorsThreadProc, &dlg)) {
    std::scoped_lock lock(s_uploadLock);
    s_uploadJobs.clear();
    s_bUploadRunning = false;
  }
}

void RunKeyColorUploadNow(CBraksoWareDlg& dlg, bool bSave) {
  UploadJob job = MakeUploadJob(dlg, bSave, false, true);
  CKeyboardTransaction transaction;
  RunUploadJob(dlg, job, SupersedeCount());
}

void SaveQueuedKeyColorSave(CBraksoWareDlg& dlg) {
  if (s_nSavesQueued.load() > 0) dlg.SaveProfile(dlg.m_nCurProfile);
}

bool IsKeyColorUploadRunning() {
  std::scoped_lock lock(s_uploadLock);
  return s_bUploadRunning || s_nFollowUps != 0;
}

std::size_t SupersedeKeyColorUploads() {
  std::scoped_lock lock(s_uploadLock);
  const std::size_t nDropped = s_uploadJobs.size();
  s_uploadJobs.clear();
  ++s_nSupersedeCount;
  return nDropped;
}

void WaitForKeyColorUploads() {
  // Inside a series of the caller's the worker cannot take its next job before the series ends:
  // nothing to wait for (and waiting would never end).
  if (IsKeyboardTransactionHeldHere(KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID)) return;
  while (IsKeyColorUploadRunning()) {
    if (!tv::platform::HasUiLoop() || !tv::platform::IsUiThread()) {
      // Away from the UI thread the worker's transaction is waited for by taking it.
      CKeyboardTransaction wait;
      if (!IsKeyColorUploadRunning()) return;
      continue;
    }
    tv::platform::PumpWithoutInputUntil([] { return !IsKeyColorUploadRunning(); }, kUploadRecheckMs);
  }
}

void CBraksoWareDlg::SetSelectedKeysColor(COLORREF clr) { ApplyColorToSelection(*this, clr, true); }

void ApplyColorToSelection(CBraksoWareDlg& dlg, COLORREF clr, bool bSave, bool bNow) {
  // 1. Nothing selected: nothing happens.
  if (g_vecSelectedKeys.empty()) return;

  // 2. The picture paints colours again.
  if (g_pFrontLed) g_pFrontLed->m_bHideColors = 0;
  Repaint(g_pFrontLed);

  // 3. Static key colours (sent at the start of the upload, below). A preset that was turned
  // off stays off in the stored mode.
  const bool bPresetShowing = g_Settings.Inspect([](const SettingsImage& rec) {
    return rec.byEffectKind == EFFECT_KIND_STATIC && (rec.byEffectMode & EFFECT_MODE_PRESET_OFF) == 0;
  });
  if (bSave) {
    const int nMode = dlg.m_nEffectMode;
    g_Settings.Patch([nMode](SettingsImage& rec) {
      const bool bPresetOff = rec.byEffectKind == EFFECT_KIND_STATIC && (rec.byEffectMode & EFFECT_MODE_PRESET_OFF) != 0;
      rec.byEffectKind = EFFECT_KIND_STATIC;
      rec.byEffectMode = static_cast<BYTE>(nMode | (bPresetOff ? EFFECT_MODE_PRESET_OFF : 0));
    });
    dlg.SaveProfile(dlg.m_nCurProfile);
  }

  // 4. The selected keys take the colour.
  bool bAny = false;
  for (unsigned int k : g_vecSelectedKeys) {
    if (k >= static_cast<unsigned int>(KEY_COLOR_COUNT)) continue;
    g_clrKeyColors[k] = clr;
    bAny = true;
  }

  // 5. To the keyboard, on the upload worker (or here, for a series that holds the keyboard).
  if (!bAny) return;
  if (bNow) {
    RunKeyColorUploadNow(dlg, bSave);
  } else {
    QueueKeyColorUpload(dlg, bSave, bPresetShowing && bSave, true);
  }
  Repaint(g_pAssignWnd);
  Repaint(g_pFrontLed);
}

void CBraksoWareDlg::UploadKeyColors() {
  for (;;) {
    CKeyboardTransaction transaction;
    std::optional<UploadJob> job = NextUploadJob();
    if (!job) return;
    RunUploadJob(*this, *job, SupersedeCount());
  }
}

void CBraksoWareDlg::ReadBackKeyColors() {
  // 1. Progress from 0.
  m_nReadBackPercent = 0;
  if (m_progressReadBack.GetSafeHwnd()) m_progressReadBack.SendMessage(PBM_SETPOS, 0);

  // 2. The 106 colours in batches of 15. A batch without an answer keeps its keys' colours.
  COLORREF aColors[KEY_COLOR_COUNT];
  std::memcpy(aColors, g_clrKeyColors, sizeof aColors);
  bool aAnswered[KEY_COLOR_COUNT] = {};
  const int nFailed = ReadKeyColorsInBatches(m_DeviceUpdate, aColors, aAnswered, [this](int nDone) {
    const int nPercent = static_cast<int>(nDone * 100 / static_cast<double>(KEY_COLOR_COUNT));
    if (nPercent == m_nReadBackPercent) return;
    m_nReadBackPercent = nPercent;
    if (m_progressReadBack.GetSafeHwnd()) m_progressReadBack.SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPercent));
  });
  g_Settings.Patch([&](SettingsImage& rec) {
    for (int k = 0; k < KEY_COLOR_COUNT; ++k) {
      if (!aAnswered[k]) continue;
      rec.clrKeys[k] = aColors[k];
      g_clrKeyColors[k] = aColors[k];
    }
  });

  // 3. LEDs off: every key shows black (the record keeps the colours read).
  if (!m_bLedOn) std::memset(g_clrKeyColors, 0, sizeof g_clrKeyColors);

  // 4. Only a read-back that got every batch counts as the keyboard's state: after a failed
  // batch nothing is saved or declared saved.
  m_bKeyColorsComplete = nFailed == 0;
  if (nFailed == 0) {
    if (m_bCompareColors) {
      m_bCompareColors = 0;
      if (AreKeyColorsDifferent(g_Settings, g_SettingsSaved)) SaveProfile(m_nCurProfile);
    } else {
      g_SettingsSaved.CopyFrom(g_Settings);
    }
  }

  // 5. Repaint; progress to the end.
  Repaint(g_pAssignWnd);
  Repaint(g_pFrontLed);
  if (m_progressReadBack.GetSafeHwnd()) m_progressReadBack.SendMessage(PBM_SETPOS, kProgressDone);
  Repaint(this);
}

void CBraksoWareDlg::OnBnClickedSelectAll() {
  // A full selection empties; anything else becomes the layout's whole key set.
  const int n = LayoutKeySetSize(m_nLayout);
  if (g_vecSelectedKeys.size() == static_cast<std::size_t>(n)) {
    g_vecSelectedKeys.clear();
  } else {
    g_vecSelectedKeys.resize(static_cast<std::size_t>(n));
    std::iota(g_vecSelectedKeys.begin(), g_vecSelectedKeys.end(), 0u);
  }
  Repaint(g_pFrontLed);
}

LRESULT CBraksoWareDlg::OnColorPickerSelChange(WPARAM wParam, LPARAM) {
  const COLORREF clr = static_cast<COLORREF>(wParam);
  CString strTrace;
  strTrace.Format(u"WM_XCOLORPICKER_SELCHANGE       RGB(%d,%d,%d)", GetRValue(clr), GetGValue(clr), GetBValue(clr));
  SetSelectedKeysColor(clr);
  return 0;
}

LRESULT CBraksoWareDlg::OnColorPickerSelEndOk(WPARAM wParam, LPARAM) {
  const COLORREF clr = static_cast<COLORREF>(wParam);
  CString strTrace;
  strTrace.Format(u"WM_XCOLORPICKER_SELENDOK       RGB(%d,%d,%d)", GetRValue(clr), GetGValue(clr), GetBValue(clr));
  return 0;
}

// The spectrum's pick (wParam 1) colours the selected keys.
LRESULT CBraksoWareDlg::OnSpectrumColor(WPARAM wParam, LPARAM) {
  if (wParam == 1) SetSelectedKeysColor(m_wndSpectrum.m_crSelected);
  return 1;
}
