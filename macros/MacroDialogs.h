// The open macro dialogs, found through process-wide pointers that their constructors set and
// their destructors clear, and what the macro page offers them to put items into the current
// macro.
#pragma once

#include "keys/GlobalObjects.h"
#include "macros/MacroModel.h"
#include "platform/mfc/CWnd.h"

class CMacroRec;
class CRecStatus;
class CAddKeyboard;
class CAddMouse;

extern CMacroRec* g_pMacroRec;        // the open recorder
extern CRecStatus* g_pRecStatus;      // the open recording status strip
extern CAddKeyboard* g_pAddKeyboard;  // the open key item dialog
extern CAddMouse* g_pAddMouse;        // the open mouse item dialog
extern CWnd* g_pRecordOwner;          // the macro page that opened the recorder

// The item side of the macro page: the page sets g_pMacroItemTarget while it exists.
class IMacroItemTarget {
 public:
  virtual ~IMacroItemTarget() = default;
  // The row after the first selected item row, else the item count; -1 when no macro is shown.
  virtual int GetInsertIndex() = 0;
  // Inserts one item (expanded) at nRow of the current macro and its list; FALSE when refused.
  virtual BOOL InsertItem(int nRow, const MacroItem* pItem, BOOL bAfter) = 0;
  // The key item dialog's insert: at the insert index, then the summary is renewed.
  virtual BOOL AddMacroItem(const MacroItem* pItem) = 0;
  // The mouse item dialog's insert (refused with a message when several rows are selected).
  virtual BOOL AddMouseMacroItem(const MacroItem* pItem) = 0;
  // How many more items the current macro takes (0 when no macro is shown).
  virtual int ItemRoom() { return 1 << 30; }
};
extern IMacroItemTarget* g_pMacroItemTarget;

// Shows or hides the main window and the macro page around a recording (a real hide).
void ShowMainWindowForRecording(BOOL bShow);

// Last-used values from which a new item of the key and mouse dialogs starts.
extern WORD g_wLastKeyVk;
extern WORD g_wLastKeyScan;
extern int g_nLastKeyAction;
extern DWORD g_dwLastMouseFlags;
extern POINT g_ptLastMouse;
extern POINT g_ptLastCapture;

// Fills the rows of the process-wide objects that the macro dialogs own: the key picker's
// buttons and their captions, and the recorder's work arrays (its held keys).
void FillMacroDialogGlobalSlots(CGlobalObjectSlots& slots);
