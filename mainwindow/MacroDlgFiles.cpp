// CMacroDlg: the macro files. The file the page starts with, Save, Save As, Open and Add File
// (.mac files and imported .mcr files), with the common file dialogs.
#include <algorithm>
#include <cstring>

#include "mainwindow/MacroDlg.h"
#include "mainwindow/MacroDlgShared.h"
#include "mainwindow/WebPages.h"
#include "macros/MacroFile.h"
#include "macros/McrImport.h"
#include "platform/desktop/FileDialogs.h"
#include "platform/mfc/AppProfile.h"
#include "platform/win32/files/FileApi.h"
#include "platform/win32/files/KnownFolders.h"
#include "ui/CustomMessageBox.h"
#include "ui/Texts.h"

using namespace macropage;

namespace {

constexpr char16_t kMacroFileName[] = u"BraksoMacro.mac";
constexpr char16_t kSaveProposedName[] = u"QarnMacro.mac";
constexpr char16_t kPathSection[] = u"Path";
constexpr char16_t kMacroEntry[] = u"Macro";
constexpr char16_t kProgramFolder[] = u"Tandrel Vrel";
constexpr char16_t kMacFilter[] = u"MACRO file\0*.mac\0\0";
constexpr char16_t kAddFilter[] = u"MACRO file\0*.mac\0JITBIT MCR file\0*.mcr\0\0";

// The folder a path lies in ('/' or '\' separated), without the separator.
CString FolderOf(const CString& strPath) {
  const int n = std::max(strPath.ReverseFind(u'/'), strPath.ReverseFind(u'\\'));
  return n > 0 ? strPath.Left(n) : CString();
}

CString FileNameOf(const CString& strPath) {
  const int n = std::max(strPath.ReverseFind(u'/'), strPath.ReverseFind(u'\\'));
  return n >= 0 ? strPath.Mid(n + 1) : strPath;
}

CString DefaultMacroFolder() {
  CString strFolder = tv::GetDocumentsFolder();
  if (!strFolder.IsEmpty() && strFolder.Right(1) != u"/") strFolder += u"/";
  strFolder += kProgramFolder;
  CreateDirectoryW(strFolder, nullptr);
  return strFolder;
}

BOOL IsExistingFile(const CString& strPath) {
  if (strPath.IsEmpty()) return FALSE;
  const DWORD dwAttr = GetFileAttributesW(strPath);
  return dwAttr != INVALID_FILE_ATTRIBUTES && !(dwAttr & FILE_ATTRIBUTE_DIRECTORY);
}

// Runs a common file dialog; the chosen path, or empty when cancelled.
CString RunFileDialog(HWND hOwner, BOOL bSave, const char16_t* pszFilter, const CString& strTitle,
                      const CString& strFolder, const CString& strName) {
  WCHAR szFile[MAX_PATH] = {};
  const int nCopy = std::min(strName.GetLength(), MAX_PATH - 1);
  std::memcpy(szFile, strName.GetString(), static_cast<std::size_t>(nCopy) * sizeof(WCHAR));
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hOwner;
  ofn.lpstrFilter = pszFilter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = szFile;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrInitialDir = strFolder;
  ofn.lpstrTitle = strTitle.IsEmpty() ? nullptr : strTitle.GetString();
  if (bSave) {
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT;
    ofn.lpstrDefExt = u"mac";
    if (!GetSaveFileNameW(&ofn)) return CString();
  } else {
    ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOVALIDATE |
                OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&ofn)) return CString();
  }
  return CString(szFile);
}

}  // namespace

CString CMacroDlg::StartMacroFile() const {
  const CString strStored = AppProfileGetString(kPathSection, kMacroEntry);
  if (IsExistingFile(strStored)) return strStored;
  return DefaultMacroFolder() + u"/" + kMacroFileName;
}

CString CMacroDlg::FileDialogFolder() const {
  const CString strStored = AppProfileGetString(kPathSection, kMacroEntry);
  if (!strStored.IsEmpty()) {
    const CString strFolder = FolderOf(strStored);
    if (!strFolder.IsEmpty()) return strFolder;
  }
  return DefaultMacroFolder();
}

CString CMacroDlg::FileDialogName() const {
  const CString strStored = AppProfileGetString(kPathSection, kMacroEntry);
  return strStored.IsEmpty() ? CString(kSaveProposedName) : FileNameOf(strStored);
}

void CMacroDlg::OnBnClickedSave() {
  if (g_bMacroModified && !SaveMacroFileOrTell(m_strMacroFile)) return;
  Ask(IDS_SAVE_DONE, kMessageBoxOk);
  EnableSaveButton(FALSE);
}

void CMacroDlg::OnBnClickedSaveAs() {
  const CString strPath = RunFileDialog(GetSafeHwnd(), TRUE, kMacFilter, LoadText(IDS_SAVE_TITLE), FileDialogFolder(),
                                        FileDialogName());
  if (strPath.IsEmpty()) return;
  if (!SaveMacroFileOrTell(strPath)) return;
  // The chosen file is the page's macro file from now on.
  AppProfileWriteString(kPathSection, kMacroEntry, strPath);
  m_strMacroFile = strPath;
  EnableSaveButton(FALSE);
}

void CMacroDlg::OnBnClickedOpen() {
  const CString strPath = RunFileDialog(GetSafeHwnd(), FALSE, kMacFilter, CString(), FileDialogFolder(), CString());
  if (strPath.IsEmpty()) return;
  if (!LoadMacroFile(strPath)) {
    Ask(IDS_MACRO_FILE_NOT_READ, kMessageBoxOk);
    return;
  }
  AppProfileWriteString(kPathSection, kMacroEntry, strPath);
  m_strMacroFile = strPath;
  g_bMacroModified = FALSE;
  // The list was replaced: the first macro of the file is shown.
  FillMacroList();
  m_nCurMacro = g_vecMacros.empty() ? -1 : 0;
  SelectOnly(m_lstMacros, m_nCurMacro);
  ShowMacroItems(m_nCurMacro);
  EnableSaveButton(FALSE);
}

void CMacroDlg::OnBnClickedAddFile() {
  const CString strPath = RunFileDialog(GetSafeHwnd(), FALSE, kAddFilter, LoadText(IDS_ADD_FILE), FileDialogFolder(), CString());
  if (strPath.IsEmpty()) return;
  const int nDot = strPath.ReverseFind(u'.');
  CString strExt = nDot >= 0 ? strPath.Mid(nDot + 1) : CString();
  strExt.MakeUpper();
  BOOL bRead = TRUE;
  if (strExt == u"MAC") {
    bRead = MergeMacroFile(strPath);
  } else if (strExt == u"MCR") {
    bRead = ImportMcrFile(strPath);
  }
  if (!bRead) {
    Ask(IDS_MACRO_FILE_NOT_READ, kMessageBoxOk);
    return;
  }
  FillMacroList();
  const int nLast = m_lstMacros.GetItemCount() - 1;
  SelectOnly(m_lstMacros, nLast);
  g_bMacroModified = TRUE;
  SaveMacroFileOrTell(m_strMacroFile);
  // The records may have moved or been overwritten: the last macro is the one shown.
  m_nCurMacro = nLast;
  ShowMacroItems(nLast);
}

void CMacroDlg::OnBnClickedHelp() { OpenWebPage(WebPage::MacroHelp); }
