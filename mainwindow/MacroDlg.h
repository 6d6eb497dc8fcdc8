// CMacroDlg: the MACRO page, a borderless child dialog of the main window (template 788,
// 1,140 x 350) that lists the PC macros, their items and the keyboard's macros. The main
// window's start-up creates it hidden and fills its lists each time the page is shown.
//
// The page's commands come from three popup menus (PC macros, items, keyboard macros), from
// double-clicks, right-clicks and the Delete key, from the "->" button that sends macros to the
// keyboard, and from hidden buttons that serve as command targets.
//
// The item list always shows the macro m_nCurMacro of g_vecMacros; the page never keeps a
// pointer into the list, so a list that is replaced or grows never leaves it pointing at a
// stale record (CurMacro() looks the record up on every use).
#pragma once

#include <vector>

#include "ui/SettingPage.h"
#include "device/DeviceUpdate.h"
#include "protocol/DeviceMacro.h"
#include "macros/MacroDialogs.h"
#include "macros/MacroModel.h"
#include "macros/MacroName.h"
#include "macros/MacroPageIds.h"
#include "platform/desktop/RawInput.h"
#include "platform/mfc/AfxMsg.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CListCtrl.h"
#include "platform/string/CString.h"
#include "ui/ColorEdit.h"
#include "ui/GdipButton.h"
#include "macros/ListCtrlEx.h"
#include "ui/MenuXP.h"
#include "ui/TextProgressCtrl.h"

// CMacroDlg::m_nModel 5 places the keyboard's macro block at 0x60000.
inline constexpr int MACRO_PAGE_MODEL = 5;


// Menu commands of the popup menus.
inline constexpr UINT ID_MACRO_ADD = 32787;
inline constexpr UINT ID_MACRO_DELETE = 32788;
inline constexpr UINT ID_MACRO_RENAME = 32789;
inline constexpr UINT ID_MACRO_ITEM_KEYBOARD = 32790;
inline constexpr UINT ID_MACRO_ITEM_MOUSE = 32791;
inline constexpr UINT ID_MACRO_ITEM_DELAY = 32792;
inline constexpr UINT ID_MACRO_ITEM_DELETE = 32793;
inline constexpr UINT ID_MACRO_ITEM_EDIT = 32794;
inline constexpr UINT ID_MACRO_LOAD_DEVICE = 32833;
inline constexpr UINT ID_MACRO_RECORD = 32886;
inline constexpr UINT ID_MACRO_ITEM_DELETE_ALL = 32892;
// The PC macro menu's file entries: the same commands as the hidden Open, Save and Add File
// buttons.
inline constexpr UINT ID_MACRO_FILE_OPEN = IDC_MACRO_OPEN;
inline constexpr UINT ID_MACRO_FILE_SAVE_AS = IDC_MACRO_SAVE_AS;
inline constexpr UINT ID_MACRO_FILE_ADD = IDC_MACRO_ADD_FILE;

// Which popup menu is open (m_nPopupSource).
enum MacroPopupSource : int { kPopupMacros = 0, kPopupItems = 1, kPopupDevice = 2 };

class CMacroDlg : public CSettingPage, public IMacroItemTarget {
 public:
  enum { IDD = 788 };

  explicit CMacroDlg(CWnd* pParent = nullptr);
  ~CMacroDlg() override;

  // Empties the keyboard's macro memory; asks first when bConfirm is TRUE.
  void DeleteAllDeviceMacros(BOOL bConfirm);
  // Reloads the page's captions and column titles.
  void UpdateMacroPageTexts();
  // The raw-input router's mouse side: passes the record to the open macro dialog.
  void DispatchRawMouse(const RAWMOUSE* pMouse);
  // Re-reads the macro file and refills the three lists and the memory bar.
  void ReloadMacroLists();
  // Re-reads the macro file and refills the PC macro list (no row selected afterwards).
  void ReloadMacroNames();
  // Shows macro n: its repeat settings and its items.
  void ShowMacroItems(int n);
  // Writes g_vecDeviceMacros into the keyboard. FALSE when the keyboard is not connected or
  // did not take the whole block: the user is told, the list is the keyboard's last known one
  // again and the settings record and profile are left as they were.
  BOOL WriteDeviceMacros();

  // The codec steps the page owns (they use the page's key state).
  BOOL EncodeDeviceMacro(const MacroRecord& rec);
  void DecodeDeviceMacro(const DeviceMacro& macro, MacroRecord& rec);

  // The current PC macro (element m_nCurMacro of g_vecMacros), or nullptr.
  MacroRecord* CurMacro();
  // The current PC macro when the item list shows it, else nullptr.
  MacroRecord* ShownMacro();

  // The item side (IMacroItemTarget): the item dialogs and the position hot key insert here.
  int GetInsertIndex() override;
  BOOL InsertItem(int nRow, const MacroItem* pItem, BOOL bAfter) override;
  BOOL AddMacroItem(const MacroItem* pItem) override;
  BOOL AddMouseMacroItem(const MacroItem* pItem) override;
  int ItemRoom() override;
  // Replaces row nRow with the item (expanded); the limits are checked before the row goes.
  // The macro file is saved. FALSE (the row kept) when the limits refuse it.
  BOOL ReplaceItem(int nRow, const MacroItem* pItem, BOOL bAfter);
  // The item count and the sum of the plain delays, in m_strSummary.
  void UpdateItemSummary();
  // Enables the move buttons for row r of the item list.
  void UpdateMoveButtons(int r);
  // Drag and drop: moves the selected items to row nTo.
  void MoveItems(int nFrom, int nTo);
  // Applies the repeat count typed into edit 1013 (Enter, or the edit losing the focus).
  void ApplyRepeatCount();

  // Builds the popup menu of nSource (the caller tracks and deletes it).
  CMenuXP* CreateMacroPopupMenu(int nSource);
  // Opens the popup menu of nSource at the screen point (x, y).
  void OpenMacroPopupMenu(int nSource, int x, int y);

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;
  void DrawPage(CDC& dc, Gdiplus::Graphics& g) override;
  void HandBackgroundToButtons(CDC& dc) override;

  // Members, in the page's order.
  LOGFONTW m_lfPage{};
  CBrush m_brBackground;
  CFont m_fontPage;
  CListCtrl m_lstMacros;         // 1471
  CListCtrlEx m_lstItems;        // 1473
  CListCtrl m_lstDeviceMacros;   // 1472
  CColorEdit m_edtRepeatCount;   // 1013
  CColorEdit m_edtDelayPercent;  // 1015
  int m_nDragItem = -1, m_nDropItem = -1;
  CGdipButton m_btnPopupMacros, m_btnPopupItems, m_btnPopupDevice;   // 1111, 1112, 1116
  CGdipButton m_btnNew, m_btnOpen, m_btnAddFile, m_btnSaveAs;         // 1496, 7, 8, 6
  CGdipButton m_btnRecord, m_btnEdit, m_btnDelete, m_btnCopy;         // 1497, 1498, 1500, 1499
  CGdipButton m_btnApply, m_btnSend, m_btnDeleteDevice, m_btnCancel;  // 1, 1503, 1501, 2
  CGdipButton m_btnHelp, m_btnSave;                                   // 1504, 5
  CGdipButton m_btnRepeat[3];                                         // 1536, 1537, 1538
  CGdipButton m_btnItemUp, m_btnItemDown, m_btnDefault;               // 1087, 1088, 1131
  CGdipButton m_btnDelayPlus, m_btnDelayMinus, m_btnRandomTime;       // 1009, 1014, 3
  CTextProgressCtrl m_prgMemory;  // 1002
  CString m_strSummary;
  int m_nRepeatMode = 3;
  int m_nPopupSource = kPopupMacros;
  int m_nDelayPercent = 10;
  UINT m_nRepeatCount = 1;
  USHORT m_usDeviceVID;
  USHORT m_usDevicePID;
  int m_nCurMacro = -1;
  CDeviceUpdate m_DeviceUpdate;  // addressed to the keyboard
  int m_nModel = MACRO_PAGE_MODEL;
  CString m_strMacroFile;        // the current macro file
  // A macro file that could not be read and could not be moved aside: nothing is saved over it.
  CString m_strUnreadMacroFile;

  // Page commands (Parts of the page that move macros around).
  afx_msg void OnBnClickedNew();             // 1496
  afx_msg void OnMacroAdd();                 // 32787
  afx_msg void OnBnClickedCopy();            // 1499
  afx_msg void OnBnClickedDelete();          // 1500
  afx_msg void OnMacroRename();              // 32789
  afx_msg void OnMacroDelete();              // 32788
  afx_msg void OnBnClickedEdit();            // 1498
  afx_msg void OnBnClickedDeleteDevice();    // 1501
  afx_msg void OnBnClickedWrite();           // 1096
  afx_msg void OnBnClickedRandomTime();      // 3
  afx_msg void OnBnClickedDefault();         // 1131
  afx_msg void OnBnClickedCancel();          // 2
  afx_msg void OnBnClickedApply();           // 1
  afx_msg void OnBnClickedSend();            // 1503
  afx_msg void OnBnClickedLoadDevice();      // 1097, 32833
  afx_msg void OnBnClickedSave();            // 5
  afx_msg void OnBnClickedSaveAs();          // 6
  afx_msg void OnBnClickedOpen();            // 7
  afx_msg void OnBnClickedAddFile();         // 8
  afx_msg void OnBnClickedHelp();            // 1504
  afx_msg void OnBnClickedShowItems();       // 1147
  afx_msg void OnBnClickedPopupMacros();     // 1111
  afx_msg void OnBnClickedPopupItems();      // 1112
  afx_msg void OnBnClickedPopupDevice();     // 1116
  afx_msg void OnNMClickMacroList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnNMDblclkMacroList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnNMDblclkDeviceList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnNMRClickMacroList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnNMRClickItemList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnNMRClickDeviceList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnNMCustomdrawList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnItemsEdited(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnDestroy();

  // Item editing, the recorder and the repeat and delay tools: routed here, built with the
  // item dialogs and the recorder (MacroDlgItemEditing.cpp).
  afx_msg void OnBnClickedRecord();          // 1497, 32886
  afx_msg void OnBnClickedAddKeyboard();     // 1005
  afx_msg void OnBnClickedAddMouse();        // 1006
  afx_msg void OnBnClickedAddDelay();        // 1007
  afx_msg void OnBnClickedDeleteItem();      // 1008
  afx_msg void OnBnClickedEditItem();        // 1010
  afx_msg void OnBnClickedDelayPlus();       // 1009
  afx_msg void OnBnClickedDelayMinus();      // 1014
  afx_msg void OnBnClickedItemUp();          // 1087
  afx_msg void OnBnClickedItemDown();        // 1088
  afx_msg void OnBnClickedRepeatMode(UINT nId);  // 1536..1538
  afx_msg void OnEnChangeRepeatCount();      // 1013
  afx_msg void OnEnChangeDelayPercent();     // 1015
  afx_msg void OnItemKeyboard();             // 32790
  afx_msg void OnItemMouse();                // 32791
  afx_msg void OnItemDelay();                // 32792
  afx_msg void OnItemDelete();               // 32793
  afx_msg void OnItemEdit();                 // 32794
  afx_msg void OnItemDeleteAll();            // 32892
  afx_msg void OnNMClickItemList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnNMDblclkItemList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnLvnBegindragItemList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnEnKillFocusRepeatCount();   // 1013
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);

 private:
  // Appends rec to g_vecMacros and list 1471, saves the macro file and, when bShow, makes it
  // the current macro.
  void AppendMacro(const MacroRecord& rec, BOOL bShow);
  // Refills list 1472 from g_vecDeviceMacros.
  void FillDeviceList();
  // Refills list 1471 from g_vecMacros (no selection).
  void FillMacroList();
  // Puts the memory bar at the image size of the keyboard's macros.
  void UpdateMemoryBar();
  // The keyboard's macro list as it was last read or written (the settings record's copy).
  void RestoreDeviceMacros();
  // Enables SAVE with a white caption.
  void EnableSaveButton(BOOL bEnable);
  // Saves the macro file; tells the user when it could not be written.
  BOOL SaveMacroFileOrTell(const CString& strPath);
  // Reads the page's macro file into the PC macro list. A file that is there but cannot be read
  // is never written over: it is moved aside under a name that says so (or, when even that
  // fails, left where it is and never saved into), the user is told once, and the list starts
  // empty. FALSE when nothing was read.
  BOOL LoadPageMacroFile();
  // Deletes the selected keyboard macros (asks first).
  void DeleteDeviceMacros();
  // Selects row n of a list alone, focused and visible.
  static void SelectOnly(CListCtrl& list, int n);
  // Whether the main window, the page or one of its menus is the active window.
  BOOL IsMainWindowActive() const;
  // The folder the file dialogs start in, and the stored macro path.
  CString FileDialogFolder() const;
  // The ".mac" name the Save dialog proposes.
  CString FileDialogName() const;
  // The macro file the page starts with: the stored path when the file exists, else the
  // default file in the program's documents folder (created when missing).
  CString StartMacroFile() const;

  // The steps of OnInitDialog.
  void PlaceImageButtons();
  void CaptionButtons();
  void SetUpEdits();
  void SetUpLists();
  void SetUpMemoryBar();

  // Item editing helpers (MacroDlgItemEditing.cpp).
  enum class ItemDialog { Keyboard, Mouse, Delay };
  // Opens an item dialog in add mode; bSave: the file is saved after OK (else SAVE is enabled).
  void AddItemWithDialog(ItemDialog kind, BOOL bSave);
  // Opens the dialog of the item's type over a copy of row nRow; OK replaces the row.
  void EditItemRow(int nRow);
  // Edits every selected row but row 0.
  void EditSelectedItems();
  // Deletes the selected rows but row 0; TRUE when a row went.
  BOOL DeleteSelectedItems();
  // Refills the item list's rows from the shown macro's items.
  void RefillItemRows();
  // The selected rows of the item list, ascending.
  std::vector<int> SelectedItemRows() const;
  // Sets the repeat mode of the selected macro; saves and resends when the word changed.
  void SetRepeat(int nMode);
  // Moves the first selected row up or down.
  void MoveSelectedItem(BOOL bUp);
  // Delay + and delay -.
  void AdjustDelays(BOOL bIncrease);


  DECLARE_MESSAGE_MAP()
};

// The page that item dialogs insert into (the page while it exists).

// Re-reads the PC macro file and refills the page's lists and memory bar.
void ReloadMacroLists();
// The raw-input router's keyboard side: passes the record to the open macro dialog.
void DispatchRawKeyboard(const RAWKEYBOARD* pKeyboard);

