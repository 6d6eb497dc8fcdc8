#include "mainwindow/MainWindowGlobals.h"

CString g_strKeyInfoText;
CString g_strHoverKeyText;
CString g_strComboKeyText;
CString g_strKeyTestText;

std::vector<DWORD> g_vecKeyTestKeys;
std::vector<int> g_vecRemapKeys;
std::vector<int> g_vecRemapKeyMarks;
std::vector<unsigned int> g_vecSelectedKeys;
std::vector<unsigned int> g_vecSelectedLedZones;

std::array<CString, ASSIGN_TEXT_KEY_COUNT> g_AssignTextKeyNames;

namespace {

void ClearTexts() {
  g_strKeyInfoText.Empty();
  g_strHoverKeyText.Empty();
  g_strComboKeyText.Empty();
  g_strKeyTestText.Empty();
}

void ClearKeyLists() {
  // Release the storage too: the objects are built empty and left empty.
  std::vector<DWORD>().swap(g_vecKeyTestKeys);
  std::vector<int>().swap(g_vecRemapKeys);
  std::vector<int>().swap(g_vecRemapKeyMarks);
  std::vector<unsigned int>().swap(g_vecSelectedKeys);
  std::vector<unsigned int>().swap(g_vecSelectedLedZones);
}

void ClearKeyNames() {
  for (CString& name : g_AssignTextKeyNames) name.Empty();
}

}  // namespace

void FillMainWindowGlobalSlots(CGlobalObjectSlots& slots) {
  slots.Fill(GlobalRow::MainWindowTexts, ClearTexts, ClearTexts);
  slots.Fill(GlobalRow::KeyLists, ClearKeyLists, ClearKeyLists);
  slots.Fill(GlobalRow::AssignTextKeyNames, ClearKeyNames, ClearKeyNames);
}
