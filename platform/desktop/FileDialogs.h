// The common file dialogs (GetOpenFileNameW, GetSaveFileNameW) and the folder browser
// (SHBrowseForFolderW), on QFileDialog in the program's dark look.
//
// Paths come back as this system writes them ('/' separators); backslashes in the initial
// folder and the proposed name are read as separators. Tests never see a real dialog: a hook
// answers every dialog and every overwrite question.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/kernel/WinTypes.h"

class QImage;

#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_SHOWHELP 0x00000010u
#define OFN_ENABLEHOOK 0x00000020u
#define OFN_ENABLETEMPLATE 0x00000040u
#define OFN_ENABLETEMPLATEHANDLE 0x00000080u
#define OFN_NOVALIDATE 0x00000100u
#define OFN_ALLOWMULTISELECT 0x00000200u
#define OFN_EXTENSIONDIFFERENT 0x00000400u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u
#define OFN_CREATEPROMPT 0x00002000u
#define OFN_SHAREAWARE 0x00004000u
#define OFN_NOREADONLYRETURN 0x00008000u
#define OFN_NOTESTFILECREATE 0x00010000u
#define OFN_EXPLORER 0x00080000u
#define OFN_NODEREFERENCELINKS 0x00100000u
#define OFN_LONGNAMES 0x00200000u
#define OFN_ENABLESIZING 0x00800000u
#define OFN_DONTADDTORECENT 0x02000000u
#define OFN_FORCESHOWHIDDEN 0x10000000u

// CommDlgExtendedError codes.
#define CDERR_DIALOGFAILURE 0xFFFFu
#define CDERR_STRUCTSIZE 0x0001u
#define CDERR_INITIALIZATION 0x0002u
#define FNERR_BUFFERTOOSMALL 0x3003u
#define FNERR_INVALIDFILENAME 0x3002u

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;  // pairs of "description\0pattern\0", ended by an empty string
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based; the chosen filter on return
  LPWSTR lpstrFile;    // proposed name in, chosen path out
  DWORD nMaxFile;      // characters of lpstrFile
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
using LPOPENFILENAMEW = OPENFILENAMEW*;

BOOL GetOpenFileNameW(LPOPENFILENAMEW lpofn);
BOOL GetSaveFileNameW(LPOPENFILENAMEW lpofn);
// The reason the last dialog of this thread returned FALSE; 0 when it was cancelled.
DWORD CommDlgExtendedError();

namespace tv::desktop {

// One question the dialogs ask the user.
struct FileDialogRequest {
  enum class Kind { Open, Save, Folder, ConfirmOverwrite };
  Kind kind = Kind::Open;
  std::u16string title;
  std::u16string initialFolder;  // '/' separators
  std::u16string fileName;       // the proposed name (Save), the file in question (ConfirmOverwrite)
  std::vector<std::pair<std::u16string, std::u16string>> filters;  // description, patterns ("*.mac;*.mcr")
  int filterIndex = 0;                                               // 0-based
  std::u16string defaultExtension;
  // The window the question belongs to: the dialog stands in front of it (when it is hidden,
  // in front of the program's active window instead).
  HWND owner = nullptr;
};

struct FileDialogAnswer {
  bool accepted = false;  // OK / Yes
  std::u16string path;    // the chosen file or folder
  int filterIndex = -1;   // the chosen filter; -1 keeps the proposed one
};

// Answers every dialog instead of the user (tests); nullptr shows real dialogs again.
using FileDialogHook = std::function<FileDialogAnswer(const FileDialogRequest&)>;
void SetFileDialogHook(FileDialogHook hook);

// Asks one question: the hook answers when one is installed, else the user (GUI thread; with
// no GUI the question counts as cancelled).
FileDialogAnswer AskFileDialog(const FileDialogRequest& req);

// The dialog a request shows, drawn offscreen (to look at it in tests).
QImage RenderFileDialog(const FileDialogRequest& req);

// Splits a Windows filter list into (description, patterns) pairs.
std::vector<std::pair<std::u16string, std::u16string>> ParseFileFilter(LPCWSTR filter);

}  // namespace tv::desktop
