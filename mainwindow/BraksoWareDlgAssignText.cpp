// CBraksoWareDlg, assignment texts and the palette state of an assignment.
#include "mainwindow/BraksoWareDlg.h"

#include <algorithm>
#include <span>

#include "mainwindow/MainWindowGlobals.h"
#include "assign/AssignText.h"
#include "mainwindow/KeyboardSelect.h"
#include "mainwindow/PaletteLook.h"
#include "assign/RemapEdit.h"
#include "protocol/DeviceMacro.h"
#include "platform/mfc/CWinApp.h"
#include "ui/Texts.h"

namespace {

constexpr char16_t kMacroStopText[] = u"M-STOP";

CString NameText(const MultimediaName& m) {
  if (m.nStringId == 0) return CString(m.pszName);
  CString s;
  s = LoadText(m.nStringId);
  return s;
}

// Appends a name with "+" between names; an empty name adds nothing.
void AppendName(CString& strText, const CString& strName) {
  if (strName.IsEmpty()) return;
  if (!strText.IsEmpty()) strText += u"+";
  strText += strName;
}

CString KeyName(int nPicker) {
  if (nPicker < 0 || nPicker >= ASSIGN_TEXT_KEY_COUNT) return CString();
  return g_AssignTextKeyNames[static_cast<std::size_t>(nPicker)];
}

std::span<const BYTE, KEY_REMAP_BITMAP_SIZE> Target(const KeyAssignRecord& rec) {
  return std::span<const BYTE, KEY_REMAP_BITMAP_SIZE>(rec.abyTarget);
}

// The entry of key nIndex (0..104) in the working table, or nullptr.
const KeyRemapEntry* FindEntry(const KeyRemapTable& table, int nIndex) {
  BYTE abySource[KEY_REMAP_BITMAP_SIZE];
  if (!MakeRemapSource(nIndex, abySource)) return nullptr;
  const int n = RemapEntryCount(table);
  for (int i = 0; i < n; ++i)
    if (std::equal(std::begin(abySource), std::end(abySource), table.aEntry[i].abySource)) return &table.aEntry[i];
  return nullptr;
}

void TakeEntry(KeyAssignRecord& rec, const KeyRemapEntry& entry) {
  std::copy(std::begin(entry.abySource), std::end(entry.abySource), rec.abySource);
  std::copy(std::begin(entry.abyTarget), std::end(entry.abyTarget), rec.abyTarget);
  rec.byMacro = entry.byMacro;
}

// The knob's text from its down record; lights its button when bLight.
CString KnobText(CBraksoWareDlg& dlg, const KnobAssign& knob, bool bLight, bool& bAnyText, bool& bLast) {
  CString strText;
  bAnyText = false;
  bLast = false;
  if (bLight) palette::LightKnob(dlg, IDC_KNOB_VOLUME);
  const std::vector<const KnobRule*> rules = MatchKnobRules(knob);
  for (const KnobRule* pRule : rules) {
    strText = pRule->pszText;
    if (!strText.IsEmpty()) bAnyText = true;
    if (bLight && pRule->nButton != 0) palette::LightKnob(dlg, pRule->nButton);
    bLast = pRule == &KnobRules().back();
  }
  return strText;
}

}  // namespace

CString GetKeyboardMacroName(int n) {
  if (n < 0 || static_cast<std::size_t>(n) >= g_vecDeviceMacros.size()) return CString();
  return AnsiToMacroName(g_vecDeviceMacros[static_cast<std::size_t>(n)].szName);
}

CString CBraksoWareDlg::FormatAssignText() {
  // 1. The target's names in their order; keys without a legend add nothing.
  CString strText;
  for (const TargetBitName& name : ListTargetNames(Target(m_KeyAssign))) AppendName(strText, KeyName(name.nPicker));
  // 2. A macro shows only its name; the last set bit wins.
  for (int k = 0; k < REMAP_MACRO_COUNT; ++k)
    if (m_KeyAssign.byMacro & RemapMacroBit(k)) strText = GetKeyboardMacroName(k);
  if (m_KeyAssign.byMacro & REMAP_MACRO_STOP) strText = kMacroStopText;
  return strText;
}

CString CBraksoWareDlg::ShowAssignState(CString& strText) {
  // 1-2. Keys and modifiers select their keys in the picker; mouse bits open the Mouse category.
  for (const TargetBitName& name : ListTargetNames(Target(m_KeyAssign))) {
    AppendName(strText, KeyName(name.nPicker));
    if (name.nDeviceKey >= 0) {
      g_vecSelectedKeys.push_back(static_cast<unsigned>(name.nDeviceKey));
    } else {
      OnBnClickedCategoryMouse();
      const UINT nButton = name.byMask == REMAP_MOUSE_WHEEL_UP     ? 1119u
                           : name.byMask == REMAP_MOUSE_WHEEL_DOWN ? 1120u
                           : name.byMask == REMAP_MOUSE_LEFT       ? 1116u
                           : name.byMask == REMAP_MOUSE_MIDDLE     ? 1118u
                                                                   : 1117u;
      palette::LightInGroup(*this, palette::kMouseGroup, nButton);
    }
  }
  // 3. Macros.
  for (int k = 0; k < REMAP_MACRO_COUNT; ++k) {
    if (!(m_KeyAssign.byMacro & RemapMacroBit(k))) continue;
    strText = GetKeyboardMacroName(k);
    OnBnClickedCategoryMacro();
    palette::LightInGroup(*this, std::span(palette::kMacroGroup).subspan(1), palette::kMacro0 + static_cast<UINT>(k));
  }
  if (m_KeyAssign.byMacro & REMAP_MACRO_STOP) strText = kMacroStopText;
  // 4. Multimedia functions of an FN entry.
  if (m_KeyAssign.abyTarget[REMAP_TARGET_FN_BYTE] & REMAP_TARGET_FN_MASK) {
    for (const MultimediaName& m : MultimediaNames()) {
      if (!(m_KeyAssign.abyTarget[m.byByte] & m.byMask)) continue;
      AppendName(strText, NameText(m));
      if (m.nButton != 0) {
        OnBnClickedCategoryMultimedia();
        palette::LightInGroup(*this, palette::kMultimediaGroup, m.nButton);
      }
    }
  }
  // 5. Keys selected: the Keyboard category shows them in the picker.
  if (!g_vecSelectedKeys.empty()) OnBnClickedCategoryKeyboard();
  // 6.
  return strText;
}

BOOL CBraksoWareDlg::GetRemapText(int nIndex, CString& strText) {
  // 1.
  m_bRemapInvalid = 0;
  if (!IsRemapTableTagged(m_RemapTable)) return FALSE;
  // 2. The knob.
  if (nIndex == KEY_INDEX_KNOB) {
    bool bAny = false;
    bool bLast = false;
    strText = KnobText(*this, m_RemapTable.knobDown, false, bAny, bLast);
    return bAny || bLast ? TRUE : FALSE;
  }
  // 3-4. A key.
  const KeyRemapEntry* pEntry = FindEntry(m_RemapTable, nIndex);
  if (!pEntry) return FALSE;
  TakeEntry(m_KeyAssign, *pEntry);
  strText = FormatAssignText();
  return TRUE;
}

BOOL CBraksoWareDlg::ShowKeyAssign(int nIndex, CString& strText) {
  // 1.
  g_vecSelectedKeys.clear();
  m_bRemapInvalid = 0;
  if (!IsRemapTableTagged(m_RemapTable)) return FALSE;
  // 2. The knob: its function as knob buttons.
  if (nIndex == KEY_INDEX_KNOB) {
    bool bAny = false;
    bool bLast = false;
    strText = KnobText(*this, m_RemapTable.knobDown, true, bAny, bLast);
    return bAny || bLast ? TRUE : FALSE;
  }
  // 3.
  if (nIndex < 0 || nIndex > KEY_INDEX_KNOB) return FALSE;
  // 4. A key: the palette starts on Default with every function hidden.
  if (g_pKeyboardSelect && g_pKeyboardSelect->GetSafeHwnd()) g_pKeyboardSelect->ShowWindow(SW_HIDE);
  m_bKeyPickerShown = 0;
  palette::LightInGroup(*this, palette::kCategories, IDC_CATEGORY_DEFAULT);
  for (int i = 5; i < FUNCTION_BUTTON_COUNT; ++i)
    if (m_btnFunction[i].GetSafeHwnd()) m_btnFunction[i].ShowWindow(SW_HIDE);
  palette::LightInGroup(*this, std::span(palette::kMacroGroup).subspan(1), 0);
  const KeyRemapEntry* pEntry = FindEntry(m_RemapTable, nIndex);
  if (!pEntry) return FALSE;
  TakeEntry(m_KeyAssign, *pEntry);
  strText.Empty();
  strText = ShowAssignState(strText);
  return TRUE;
}
