// CBraksoWareDlg, the key-function palette: categories and function buttons.
#include "mainwindow/BraksoWareDlg.h"

#include <algorithm>
#include <cstring>

#include "mainwindow/MainWindowGlobals.h"
#include "mainwindow/KeyboardSelect.h"
#include "mainwindow/PaletteLook.h"
#include "protocol/DeviceMacro.h"
#include "ui/ProgramFont.h"

namespace {
bool s_bNoKeyboardMacros = false;  // the Macro category is shown, without a button
}  // namespace

namespace palette {

CGdipButton* Button(CBraksoWareDlg& dlg, UINT nId) {
  const auto it = std::find(kFunctionButtonIds.begin(), kFunctionButtonIds.end(), nId);
  if (it == kFunctionButtonIds.end()) return nullptr;
  return &dlg.m_btnFunction[it - kFunctionButtonIds.begin()];
}

CGdipButton* KnobButton(CBraksoWareDlg& dlg, UINT nId) {
  if (nId < IDC_KNOB_VOLUME || nId > IDC_KNOB_SCROLL) return nullptr;
  return &dlg.m_btnKnob[nId - IDC_KNOB_VOLUME];
}

void LightInGroup(CBraksoWareDlg& dlg, std::span<const UINT> group, UINT nId) {
  for (UINT id : group) {
    CGdipButton* pButton = Button(dlg, id);
    if (pButton && pButton->GetSafeHwnd()) pButton->SetToggle(id == nId ? TRUE : FALSE, id == nId ? kLit : kUnlit);
  }
}

void LightKnob(CBraksoWareDlg& dlg, UINT nId) {
  for (UINT id = IDC_KNOB_VOLUME; id <= IDC_KNOB_SCROLL; ++id) {
    CGdipButton* pButton = KnobButton(dlg, id);
    if (pButton && pButton->GetSafeHwnd()) pButton->SetToggle(id == nId ? TRUE : FALSE, id == nId ? kLit : kUnlit);
  }
}

bool ShowsNoKeyboardMacros() { return s_bNoKeyboardMacros; }

}  // namespace palette

namespace {

enum class Category { Default, Keyboard, Mouse, Multimedia, Macro };

constexpr UINT kCategoryIds[] = {IDC_CATEGORY_DEFAULT, IDC_CATEGORY_KEYBOARD, IDC_CATEGORY_MOUSE,
                                 IDC_CATEGORY_MULTIMEDIA, IDC_CATEGORY_MACRO};
constexpr int kMacroCaptionHeight = 20;
constexpr UINT kCentredLine = 37;  // DT_CENTER | DT_VCENTER | DT_SINGLELINE

bool Contains(std::span<const UINT> group, UINT nId) { return std::find(group.begin(), group.end(), nId) != group.end(); }

// What a category press shows: the category lit, its group shown and every other function
// button hidden, the key picker shown only for Keyboard.
void ShowCategory(CBraksoWareDlg& dlg, Category category) {
  palette::LightInGroup(dlg, kCategoryIds, kCategoryIds[static_cast<int>(category)]);
  const bool bPicker = category == Category::Keyboard;
  if (g_pKeyboardSelect && g_pKeyboardSelect->GetSafeHwnd()) {
    if (bPicker) {
      g_pKeyboardSelect->ShowWindow(SW_SHOW);
      g_pKeyboardSelect->Invalidate(TRUE);
    } else {
      g_pKeyboardSelect->ShowWindow(SW_HIDE);
    }
  }
  dlg.m_bKeyPickerShown = bPicker ? 1 : 0;

  // The keyboard's macros: Macro0..Macro(n-1) captioned with their names.
  const int nMacros = static_cast<int>(std::min<std::size_t>(g_vecDeviceMacros.size(), REMAP_MACRO_COUNT));
  s_bNoKeyboardMacros = category == Category::Macro && nMacros == 0;
  for (int i = 5; i < FUNCTION_BUTTON_COUNT; ++i) {
    const UINT nId = kFunctionButtonIds[static_cast<std::size_t>(i)];
    bool bShow = false;
    switch (category) {
      case Category::Mouse: bShow = Contains(palette::kMouseGroup, nId); break;
      case Category::Multimedia: bShow = Contains(palette::kMultimediaGroup, nId); break;
      case Category::Macro:
        bShow = nId >= palette::kMacro0 && static_cast<int>(nId - palette::kMacro0) < nMacros;
        break;
      default: break;
    }
    CGdipButton& button = dlg.m_btnFunction[i];
    if (!button.GetSafeHwnd()) continue;
    if (bShow && category == Category::Macro) {
      button.m_strLabel = GetKeyboardMacroName(static_cast<int>(nId - palette::kMacro0));
      button.m_lfLabel = ProgramFont(kMacroCaptionHeight);
      button.m_rcLabel = CRect(0, 0, 0, 0);
      button.m_nTextFormat = kCentredLine;
      button.Invalidate();
    }
    button.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
  }
  if (dlg.GetSafeHwnd()) dlg.Invalidate(FALSE);
}

struct FunctionBits {
  UINT nId;
  BYTE byByte;   // target byte (0 mouse)
  BYTE byMask;   // target bits; 0 none
  BYTE byMacro;  // macro byte
};

constexpr BYTE kFnByte = REMAP_TARGET_FN_BYTE;
constexpr FunctionBits kFunctions[] = {
    {1116, 0, REMAP_MOUSE_LEFT, 0},    {1117, 0, REMAP_MOUSE_RIGHT, 0},     {1118, 0, REMAP_MOUSE_MIDDLE, 0},
    {1119, 0, REMAP_MOUSE_WHEEL_UP, 0}, {1120, 0, REMAP_MOUSE_WHEEL_DOWN, 0},
    {1111, 2, 0x04, 0},  // Calculator: FN + Tab
    {1112, 2, 0x01, 0},  // Mute: FN + F1
    {1113, 4, 0x01, 0},  // Volume Up: FN + F3
    {1114, 3, 0x01, 0},  // Volume Down: FN + F2
    {1115, 6, 0x01, 0},  // Previous: FN + F5
    {1130, 7, 0x01, 0},  // Play: FN + F6
    {1129, 8, 0x01, 0},  // Next: FN + F7
    {1121, 0, 0, REMAP_MACRO_STOP},
    {1122, 0, 0, 0x01}, {1123, 0, 0, 0x02}, {1124, 0, 0, 0x04}, {1125, 0, 0, 0x08},
    {1126, 0, 0, 0x10}, {1127, 0, 0, 0x20}, {1128, 0, 0, 0x40},
};

}  // namespace

void CBraksoWareDlg::OnBnClickedCategoryDefault() {
  ShowCategory(*this, Category::Default);
  // The selected key gets its own function back: its entry goes, and the table is written.
  g_vecSelectedKeys.clear();
  if (m_nSelKey < 0) return;
  m_KeyAssign = KeyAssignRecord{};
  if (!MakeRemapSource(m_nSelKey, m_KeyAssign.abySource)) return;
  RemoveRemapEntry();
  CommitRemapTable(&m_RemapTable, TRUE);
}

void CBraksoWareDlg::OnBnClickedCategoryKeyboard() { ShowCategory(*this, Category::Keyboard); }

void CBraksoWareDlg::OnBnClickedCategoryMouse() { ShowCategory(*this, Category::Mouse); }

void CBraksoWareDlg::OnBnClickedCategoryMultimedia() { ShowCategory(*this, Category::Multimedia); }

void CBraksoWareDlg::OnBnClickedCategoryMacro() { ShowCategory(*this, Category::Macro); }

void CBraksoWareDlg::OnBnClickedFunction(UINT nID) {
  const auto it = std::find_if(std::begin(kFunctions), std::end(kFunctions),
                               [nID](const FunctionBits& f) { return f.nId == nID; });
  if (it == std::end(kFunctions)) return;
  // 1. Its button lit in its group.
  if (Contains(palette::kMouseGroup, nID)) {
    palette::LightInGroup(*this, palette::kMouseGroup, nID);
  } else if (Contains(palette::kMultimediaGroup, nID)) {
    palette::LightInGroup(*this, palette::kMultimediaGroup, nID);
  } else {
    palette::LightInGroup(*this, palette::kMacroGroup, nID);
  }
  // 2.
  m_KeyAssign = KeyAssignRecord{};
  // 3. Only a key can be assigned (the knob has no entry of its own: its bit would name Esc).
  if (m_nSelKey < 0 || !MakeRemapSource(m_nSelKey, m_KeyAssign.abySource)) return;
  if (it->byMask != 0) {
    m_KeyAssign.abyTarget[it->byByte] |= it->byMask;
    if (it->byByte != REMAP_TARGET_MOUSE_BYTE) m_KeyAssign.abyTarget[kFnByte] |= REMAP_TARGET_FN_MASK;
  }
  m_KeyAssign.byMacro = it->byMacro;
  AddRemapEntry();
  CommitRemapTable(&m_RemapTable, TRUE);
}
