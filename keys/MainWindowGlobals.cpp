#include "keys/MainWindowGlobals.h"

CString g_strKeyInfoText;
CString g_strHoverKeyText;
CString g_strComboKeyText;
CString g_strKeyTestText;

std::vector<DWORD> g_vecKeyTestKeys;
std::vector<DWORD> g_vecRemapKeys;
std::vector<DWORD> g_vecSelectedKeys;
std::vector<DWORD> g_vecSelectedLedZones;
std::vector<DWORD> g_vecRemapKeyMarks;

std::array<CString, ASSIGN_TEXT_KEY_NAME_COUNT> g_AssignTextKeyNames;

namespace {

void ReleaseTexts() {
  for (CString* p : {&g_strKeyInfoText, &g_strHoverKeyText, &g_strComboKeyText, &g_strKeyTestText}) p->Empty();
}

void ReleaseKeyLists() {
  for (auto* p : {&g_vecKeyTestKeys, &g_vecRemapKeys, &g_vecSelectedKeys, &g_vecSelectedLedZones, &g_vecRemapKeyMarks})
    std::vector<DWORD>().swap(*p);
}

void ReleaseKeyNames() {
  for (CString& s : g_AssignTextKeyNames) s.Empty();
}

}  // namespace

void FillMainWindowGlobalSlots(CGlobalObjectSlots& slots) {
  slots.Fill(GlobalRow::MainWindowTexts, ReleaseTexts, ReleaseTexts);
  slots.Fill(GlobalRow::KeyLists, ReleaseKeyLists, ReleaseKeyLists);
  slots.Fill(GlobalRow::AssignTextKeyNames, ReleaseKeyNames, ReleaseKeyNames);
}
