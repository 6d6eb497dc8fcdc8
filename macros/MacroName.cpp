#include "macros/MacroName.h"

#include <cstring>
#include <string>

#include "platform/mfc/AnsiText.h"
#include "platform/mfc/CDataExchange.h"
#include "protocol/DeviceMacro.h"
#include "platform/win32/kernel/Clock.h"
#include "ui/CustomMessageBox.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/ShellKeys.h"
#include "ui/SkinnedDialogPaint.h"
#include "ui/ProgramColours.h"
#include "ui/Texts.h"

namespace {

constexpr UINT kBackgroundPng = 340;  // 400 x 210
constexpr UINT kButtonPng = 529, kButtonPressedPng = 530;
constexpr COLORREF kEditBack = kProgramBackground;
constexpr COLORREF kEditText = RGB(0xE4, 0xE4, 0xE6);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr DWORD kMessageBoxCloseWaitMs = 1000;

void Tell(UINT nTextId) {
  if (CloseCustomMessageBox()) Sleep(kMessageBoxCloseWaitMs);
  CCustomMessageBox box;
  box.m_strMessage = LoadText(nTextId);
  box.DoModal();
}

void LabelButton(CGdipButton& button, const CString& strLabel) {
  button.m_nImageId = kButtonPng;
  button.m_nAltImageId = kButtonPressedPng;
  button.SetLabel(strLabel, CRect(0, 0, 0, 0), ProgramFont(22), DT_CENTER | DT_VCENTER | DT_SINGLELINE, kEditText);
}

}  // namespace

BEGIN_MESSAGE_MAP(CMacroName, CDialogEx)
  ON_BN_CLICKED(IDOK, &CMacroName::OnBnClickedOk)
  ON_BN_CLICKED(IDCANCEL, &CMacroName::OnBnClickedCancel)
  ON_BN_CLICKED(IDC_MACRO_NAME_FOCUS, &CMacroName::OnFocusName)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CMacroName::CMacroName(CWnd* pParent) : CDialogEx(IDD_MACRO_NAME, pParent) { m_brush.CreateSolidBrush(RGB(0, 0, 0)); }

CMacroName::~CMacroName() {
  m_brush.DeleteObject();
  m_font.DeleteObject();
  delete m_pBackground;
  m_pBackground = nullptr;
}

void CMacroName::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDC_MACRO_NAME_EDIT, m_editName);
}

BOOL CMacroName::OnInitDialog() {
  // 1-2. Borderless, black pixels as holes, the picture decides the size.
  CDialogEx::OnInitDialog();
  if (!m_pBackground) m_pBackground = DecodePngResource(kBackgroundPng);
  MakeSkinnedDialog(*this, m_pBackground);

  // 3. The name edit.
  const LOGFONTW lf = ProgramFont(24);
  m_font.CreateFontIndirect(&lf);
  m_editName.SetLimitText(MACRO_NAME_MAX_CHARS);
  m_editName.SetFont(&m_font);
  m_editName.SetBkColor(kEditBack);
  m_editName.SetTextColor(kEditText);
  m_editName.MoveWindow(30, 76, 340, 40);

  // 4. The buttons.
  LabelButton(m_btnCancel, LoadText(IDS_CANCEL));
  m_btnCancel.MoveWindow(199, 150, 80, 35);
  LabelButton(m_btnOK, u"OK");
  m_btnOK.MoveWindow(290, 150, 80, 35);

  // 5-6. The name, or a free one for a new macro with the new record's defaults.
  if (m_pMacro) {
    if (m_pMacro->strName.IsEmpty()) {
      SetWindowText(LoadText(IDS_NEW_MACRO));
      m_pMacro->strName = MakeFreeMacroName(u"Macro %d");
      m_pMacro->anProperty[0] = MACRO_PROPERTY0_DEFAULT;
      m_pMacro->anProperty[1] = MACRO_PROPERTY1_DEFAULT;
      m_pMacro->dwRepeat = MACRO_REPEAT_ONCE;
      m_pMacro->vecItems.assign(1, MacroItem{});
    } else {
      SetWindowText(LoadText(IDS_EDIT_MACRO));
    }
    m_editName.SetWindowText(m_pMacro->strName);
  }

  // 7.
  PostMessage(WM_COMMAND, IDC_MACRO_NAME_FOCUS, 0);
  return TRUE;
}

void CMacroName::OnFocusName() {
  UpdateData(TRUE);
  m_editName.SetSel(0, -1);
  m_editName.SetFocus();
}

BOOL CMacroName::PreTranslateMessage(MSG* pMsg) {
  if (FilterNameDialogKeys(pMsg, m_editName.GetSafeHwnd())) return TRUE;
  return CDialogEx::PreTranslateMessage(pMsg);
}

void CMacroName::OnBnClickedOk() {
  if (!m_pMacro) return;
  // 1.
  CString strName;
  m_editName.GetWindowText(strName);
  m_pMacro->strName = strName;
  // 2-3. Refusals keep the dialog open.
  if (strName.IsEmpty()) {
    Tell(IDS_MACRO_NAME_EMPTY);
    return;
  }
  if (FindMacroByName(m_nSkipIndex, strName) >= 0) {
    Tell(IDS_MACRO_NAME_TAKEN);
    return;
  }
  if (!IsDeviceMacroNameValid(strName)) {
    Tell(IDS_MACRO_NAME_NOT_STORABLE);
    return;
  }
  // 4.
  EndDialog(IDOK);
}

void CMacroName::OnBnClickedCancel() {
  delete m_pBackground;
  m_pBackground = nullptr;
  EndDialog(IDCANCEL);
}

void CMacroName::OnPaint() {
  PaintSkinnedDialog(*this, m_pBackground, kEditBack,
                     {LoadText(m_bRename ? IDS_RENAME_MACRO : IDS_NEW_MACRO), ProgramFont(30), kWhite, {30, 30, 400, 80},
                      DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP});
}

BOOL CMacroName::OnEraseBkgnd(CDC*) { return TRUE; }

HBRUSH CMacroName::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_DLG) return m_brush;
  return CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL IsDeviceMacroNameValid(const CString& strName) {
  if (strName.IsEmpty()) return FALSE;
  bool bExact = false;
  const std::string ansi = tv::Utf16ToAnsi(std::u16string_view(strName.GetString(), static_cast<std::size_t>(strName.GetLength())), &bExact);
  return bExact && ansi.size() <= static_cast<std::size_t>(DEVMACRO_NAME_SIZE) ? TRUE : FALSE;
}

CString MakeFreeMacroName(const char16_t* pszFormat) {
  CString strName;
  for (int n = 1;; ++n) {
    strName.Format(pszFormat, n);
    if (FindMacroByName(-1, strName) < 0) return strName;
  }
}
