// CBraksoWareDlg, the COLOR page's colour view switch (hexagon table or spectrum) and image load.
#include "mainwindow/BraksoWareDlg.h"

#include <algorithm>
#include <array>

#include "mainwindow/BraksoWareDlgRestyle.h"
#include "platform/desktop/FileDialogs.h"
#include "platform/mfc/AppProfile.h"
#include "platform/win32/files/Paths.h"

using namespace restyle;

namespace {

constexpr DWORD kFileBufferChars = 260;
const char16_t kPathSection[] = u"Path";
const char16_t kImageEntry[] = u"Image";
const char16_t kProductFolder[] = u"Tandrel Vrel";

// The folder the file dialog opens in: that of the last image, else the product folder in
// Documents.
CString InitialImageFolder(const CBraksoWareDlg& dlg) {
  const CString strLast = AppProfileGetString(kPathSection, kImageEntry, u"");
  if (!strLast.IsEmpty()) {
    const int nCut = std::max(strLast.ReverseFind(u'/'), strLast.ReverseFind(u'\\'));
    if (nCut > 0) return strLast.Left(nCut);
  }
  return tv::PathJoin(dlg.m_strDocumentsDir, CString(kProductFolder));
}

}  // namespace

void CBraksoWareDlg::OnBnClickedTable() {
  Show(m_wndSpectrum, FALSE);
  if (m_hexColor.m_hWnd) ::ShowWindow(m_hexColor.m_hWnd, SW_SHOW);
  Toggle(m_btnTable, TRUE, kWhite);
  Enable(m_btnTable, FALSE);
  Toggle(m_btnImage, FALSE, kGrey);
  Enable(m_btnImage, TRUE);
  Show(m_btnLoad, FALSE);
}

void CBraksoWareDlg::OnBnClickedImage() {
  if (m_hexColor.m_hWnd) ::ShowWindow(m_hexColor.m_hWnd, SW_HIDE);
  Toggle(m_btnTable, FALSE, kGrey);
  Enable(m_btnTable, TRUE);
  Toggle(m_btnImage, TRUE, kWhite);
  Enable(m_btnImage, FALSE);
  Show(m_wndSpectrum, TRUE);
}

void CBraksoWareDlg::OnBnClickedLoad() {
  // 1. Where the dialog opens.
  const CString strFolder = InitialImageFolder(*this);

  // 2. A PNG file.
  std::array<char16_t, kFileBufferChars> szFile{};
  static const char16_t kFilter[] = u"PNG file\0*.png\0All Files (*.*)\0*.*\0";
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = GetSafeHwnd();
  ofn.lpstrFilter = kFilter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = szFile.data();
  ofn.nMaxFile = kFileBufferChars;
  ofn.lpstrInitialDir = strFolder.GetString();
  ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;
  if (!GetOpenFileNameW(&ofn)) return;

  // 3. Remembered, and held as a bitmap.
  const CString strPath(szFile.data());
  AppProfileWriteString(kPathSection, kImageEntry, strPath);
  delete m_pUserImage;
  m_pUserImage = new Gdiplus::Bitmap(strPath.GetString());
  Invalidate();
}
