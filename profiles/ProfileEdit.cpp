#include "profiles/ProfileEdit.h"

#include <cstring>

#include "platform/mfc/AppProfile.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CFileFind.h"
#include "platform/win32/kernel/GlobalMemory.h"
#include "platform/win32/files/Resources.h"
#include "profiles/ProfileFiles.h"
#include "res/ResourceIds.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/ShellKeys.h"
#include "ui/SkinnedDialogPaint.h"
#include "ui/ProgramColours.h"
#include "ui/Texts.h"

namespace {

constexpr UINT kBackgroundPng = 340;  // 400 x 210
constexpr UINT kButtonPng = 529;      // 80 x 35
constexpr UINT kFileListId = 1066;
constexpr UINT kNameEditId = 1068;
constexpr COLORREF kEditBack = kProgramBackground;
constexpr COLORREF kLabelText = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kNameText = RGB(0xE4, 0xE4, 0xE4);
// Why OK is greyed, under the field: a light red on the dark picture.
constexpr COLORREF kProblemText = RGB(0xF0, 0x80, 0x80);
constexpr RECT kProblemRect{30, 118, 370, 144};

}  // namespace

BEGIN_MESSAGE_MAP(CProfileEdit, CDialogEx)
  ON_BN_CLICKED(IDOK, &CProfileEdit::OnBnClickedOk)
  ON_EN_CHANGE(kNameEditId, &CProfileEdit::OnEnChangeName)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CProfileEdit::CProfileEdit() : CDialogEx(IDD_PROFILE_EDIT, nullptr) { m_brush.CreateSolidBrush(RGB(0, 0, 0)); }

CProfileEdit::~CProfileEdit() {
  m_brush.DeleteObject();
  m_font.DeleteObject();
  delete m_pBackground;
  m_pBackground = nullptr;
}

void CProfileEdit::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, kFileListId, m_listFiles);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, kNameEditId, m_editName);
}

void CProfileEdit::LabelButton(CGdipButton& button, const CString& label) {
  button.m_strLabel = label;
  m_font.GetLogFont(&button.m_lfLabel);
  button.m_nTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  button.m_crCaption = kLabelText;
  button.m_nImageId = kButtonPng;
  button.Invalidate();
}

BOOL CProfileEdit::OnInitDialog() {
  // 1-2. Borderless, black pixels as holes, the picture decides the size.
  CDialogEx::OnInitDialog();
  if (!m_pBackground) m_pBackground = DecodePngResource(kBackgroundPng);
  MakeSkinnedDialog(*this, m_pBackground);

  // 3. The name edit.
  const LOGFONTW lf = ProgramFont(24);
  m_font.CreateFontIndirect(&lf);
  m_editName.SetLimitText(kMaxProfileNameLength);
  m_editName.SetFont(&m_font);
  m_editName.m_crBackground = kEditBack;
  m_editName.m_brBackground.DeleteObject();
  m_editName.m_brBackground.CreateSolidBrush(kEditBack);
  m_editName.m_crText = kNameText;
  m_editName.MoveWindow(30, 76, 340, 40);

  // 4. The buttons.
  LabelButton(m_btnCancel, u"Cancel");
  m_btnCancel.MoveWindow(204, 150, 80, 35);
  LabelButton(m_btnOK, u"OK");
  m_btnOK.MoveWindow(290, 150, 80, 35);

  // 5.
  ListFiles(AppProfileGetString(kProfilePathSection, kProfilePathEntry), TRUE);

  // 6. The proposed name, all of it selected so that typing replaces it.
  m_editName.SetWindowText(m_strName);
  OnEnChangeName();
  GotoDlgCtrl(&m_editName);
  m_editName.SetSel(0, -1);
  return FALSE;
}

void CProfileEdit::ListFiles(const CString& strFolder, BOOL bFill) {
  CFileFind finder;
  const BOOL bFound = finder.FindFile(strFolder + u"/*.TKD");
  m_listFiles.ResetContent();
  if (bFound && bFill) {
    BOOL bMore = TRUE;
    while (bMore) {
      bMore = finder.FindNextFile();
      if (finder.IsDirectory()) continue;
      const CString strFile = finder.GetFileName();
      const int nDot = strFile.ReverseFind(u'.');
      m_listFiles.AddString(nDot >= 0 ? strFile.Left(nDot) : strFile);
    }
  }
  finder.Close();
}

BOOL CProfileEdit::PreTranslateMessage(MSG* pMsg) {
  if (FilterNameDialogKeys(pMsg, m_editName.GetSafeHwnd())) return TRUE;
  return CDialogEx::PreTranslateMessage(pMsg);
}

void CProfileEdit::OnEnChangeName() {
  CString strName;
  m_editName.GetWindowText(strName);
  const UINT nProblem = ProfileNameProblem(strName);
  m_btnOK.EnableWindow(nProblem == 0);
  // OK greyed says why, under the field.
  CString strProblem;
  if (nProblem != 0) strProblem = LoadText(nProblem);
  if (strProblem != m_strProblem) {
    m_strProblem = strProblem;
    CRect rc(kProblemRect);
    InvalidateRect(&rc, FALSE);
  }
}

void CProfileEdit::OnBnClickedOk() {
  CString strName;
  m_editName.GetWindowText(strName);
  // Enter reaches here even while the button is disabled.
  if (!IsValidProfileName(strName)) {
    m_btnOK.EnableWindow(FALSE);
    return;
  }
  m_strName = strName;
  EndDialog(IDOK);
}

// The title sits a little below the top edge, as in the other name dialog.
constexpr RECT kTitleRect{20, 14, 400, 60};

void CProfileEdit::OnPaint() {
  CString strTitle;
  strTitle = LoadText(IDS_PROFILE_TITLE);
  const DialogTitle texts[] = {
      {strTitle, ProgramFont(32), kLabelText, kTitleRect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP},
      {m_strProblem, ProgramFont(15), kProblemText, kProblemRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE},
  };
  PaintSkinnedDialog(*this, m_pBackground, kEditBack, texts);
}

BOOL CProfileEdit::OnEraseBkgnd(CDC*) { return TRUE; }

HBRUSH CProfileEdit::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_DLG) return m_brush;
  return CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
}
