#include "keys/GlobalObjects.h"

#include <atomic>
#include <stdexcept>

#include "keys/KeyCodeTable.h"
#include "keys/KeyLabels.h"
#include "keys/RegisteredMessages.h"
#include "platform/win32/kernel/WorkerThreads.h"

namespace {

std::atomic<CGlobalObjects*> s_pLive{nullptr};

int RowNumber(GlobalRow row) { return static_cast<int>(row); }

bool IsValidRow(int nRow) { return nRow >= 1 && nRow <= GLOBAL_ROW_COUNT; }

}  // namespace

BOOL IsBuiltInGlobalRow(GlobalRow row) {
  switch (row) {
    case GlobalRow::KeyLegendsColorSelect:
    case GlobalRow::KeyLegendsUs:
    case GlobalRow::KeyCodeTable:
    case GlobalRow::KeyLegendsFullCompact:
    case GlobalRow::KeyLegendsUsMouse:
    case GlobalRow::ColorPickerMessages:
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CGlobalObjectSlots::Fill(GlobalRow row, std::function<void()> fnBuild, std::function<void()> fnExit) {
  if (!IsValidRow(RowNumber(row)) || IsBuiltInGlobalRow(row)) return FALSE;
  Slot& slot = m_slots[RowNumber(row) - 1];
  slot.fnBuild = std::move(fnBuild);
  slot.fnExit = std::move(fnExit);
  return TRUE;
}

const CGlobalObjectSlots::Slot& CGlobalObjectSlots::Get(GlobalRow row) const {
  static const Slot s_empty;
  if (!IsValidRow(RowNumber(row))) return s_empty;
  return m_slots[RowNumber(row) - 1];
}

CGlobalObjects::CGlobalObjects(const CGlobalObjectSlots& slots, DWORD dwWorkerStopBoundMs)
    : m_slots(slots), m_dwWorkerStopBoundMs(dwWorkerStopBoundMs) {
  CGlobalObjects* pExpected = nullptr;
  if (!s_pLive.compare_exchange_strong(pExpected, this))
    throw std::logic_error("the process-wide objects exist already");
  ReopenWorkerRegistry();
  int nRow = 1;
  try {
    for (; nRow <= GLOBAL_ROW_COUNT; ++nRow) BuildRow(nRow);
  } catch (...) {
    TearDownFrom(nRow - 1);
    s_pLive.store(nullptr);
    throw;
  }
}

CGlobalObjects::~CGlobalObjects() {
  if (!m_bShutDown) Shutdown();
  // Shutdown() can fail only while a worker still runs; the objects then stay as they are and
  // this instance no longer answers for them.
  CGlobalObjects* pExpected = this;
  s_pLive.compare_exchange_strong(pExpected, nullptr);
}

BOOL CGlobalObjects::Shutdown() {
  if (m_bShutDown) return TRUE;
  if (!StopAndJoinWorkers(m_dwWorkerStopBoundMs)) return FALSE;
  TearDownFrom(GLOBAL_ROW_COUNT);
  m_bShutDown = true;
  return TRUE;
}

BOOL CGlobalObjects::IsRowBuilt(GlobalRow row) const {
  const int nRow = RowNumber(row);
  return IsValidRow(nRow) && m_abBuilt[nRow - 1];
}

CGlobalObjects* CGlobalObjects::GetLive() { return s_pLive.load(); }

void CGlobalObjects::BuildRow(int nRow) {
  switch (static_cast<GlobalRow>(nRow)) {
    case GlobalRow::KeyLegendsColorSelect:
      g_KeyLabelsColor.Fill();
      g_KeyLabelsSelect.Fill();
      break;
    case GlobalRow::KeyLegendsUs:
      g_KeyLabelsUs.Fill();
      break;
    case GlobalRow::KeyCodeTable:
      g_KeyCodeTable.Fill();
      break;
    case GlobalRow::KeyLegendsFullCompact:
      g_KeyLabelsFull.Fill();
      g_KeyLabels84.Fill();
      g_KeyLabels86.Fill();
      break;
    case GlobalRow::KeyLegendsUsMouse:
      g_KeyLabelsUsMouse.Fill();
      break;
    case GlobalRow::ColorPickerMessages:
      WM_XCOLORPICKER_SELCHANGE = RegisterNamedMessage(u"WM_XCOLORPICKER_SELCHANGE");
      WM_XCOLORPICKER_SELENDOK = RegisterNamedMessage(u"WM_XCOLORPICKER_SELENDOK");
      break;
    default:
      if (const auto& fnBuild = m_slots.Get(static_cast<GlobalRow>(nRow)).fnBuild) fnBuild();
      break;
  }
  m_abBuilt[nRow - 1] = true;
}

void CGlobalObjects::TearDownRow(int nRow) {
  switch (static_cast<GlobalRow>(nRow)) {
    case GlobalRow::KeyLegendsColorSelect:
      g_KeyLabelsSelect.Release();
      g_KeyLabelsColor.Release();
      break;
    case GlobalRow::KeyLegendsUs:
      g_KeyLabelsUs.Release();
      break;
    case GlobalRow::KeyCodeTable:
      g_KeyCodeTable.Release();
      break;
    case GlobalRow::KeyLegendsFullCompact:
      g_KeyLabels86.Release();
      g_KeyLabels84.Release();
      g_KeyLabelsFull.Release();
      break;
    case GlobalRow::KeyLegendsUsMouse:
      g_KeyLabelsUsMouse.Release();
      break;
    case GlobalRow::ColorPickerMessages:
      break;  // the ids stay valid for the rest of the process
    default:
      if (const auto& fnExit = m_slots.Get(static_cast<GlobalRow>(nRow)).fnExit) fnExit();
      break;
  }
  m_abBuilt[nRow - 1] = false;
}

void CGlobalObjects::TearDownFrom(int nRow) {
  for (; nRow >= 1; --nRow) {
    if (m_abBuilt[nRow - 1]) TearDownRow(nRow);
  }
}
