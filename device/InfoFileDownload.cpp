#include "device/InfoFileDownload.h"

#include <fstream>
#include <string>

#include "device/Callback.h"
#include "device/UpdateInfo.h"
#include "platform/desktop/UrlMon.h"
#include "platform/win32/files/FileApi.h"
#include "platform/win32/files/KnownFolders.h"
#include "platform/win32/files/Paths.h"

namespace {

// The lines of a downloaded information file. FALSE when it cannot be read or is larger than
// an information file may be (it is read no further than that).
BOOL ReadInfoLines(const CString& strPath, bool bAnsi, std::vector<CString>& vecLines) {
  vecLines.clear();
  std::ifstream in(tv::ToNativePath(strPath), std::ios::binary);
  if (!in) return FALSE;
  std::string strBytes(static_cast<std::size_t>(kMaxInfoFileBytes) + 1, '\0');
  in.read(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
  strBytes.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad() || strBytes.size() > kMaxInfoFileBytes) return FALSE;
  vecLines = SplitInfoFileLines(strBytes, bAnsi);
  return TRUE;
}

}  // namespace

void PurgeUrlCache() {}

CString NewPrivateInfoFile(const char16_t* pszPrefix) {
  const CString strFolder = tv::GetRuntimeFolder();
  if (strFolder.IsEmpty()) return CString();
  WCHAR szPath[MAX_PATH] = {};
  if (!GetTempFileNameW(strFolder, pszPrefix, 0, szPath)) return CString();
  return CString(szPath);
}

HRESULT FetchInfoLines(void* pOwner, const CString& strUrl, const CString& strPath, bool bAnsi,
                       std::vector<CString>& vecLines) {
  CCallback callback(pOwner);
  PurgeUrlCache();
  HRESULT hr = URLDownloadToFileLimitedW(strUrl, strPath, &callback, kMaxInfoFileBytes);
  // The failure's text is built as the program always has, and shown nowhere.
  if (FAILED(hr)) (void)DownloadFailureText(hr);
  std::vector<CString> vecRead;
  if (SUCCEEDED(hr) && !ReadInfoLines(strPath, bAnsi, vecRead)) hr = E_FAIL;
  DeleteFileW(strPath);
  if (SUCCEEDED(hr)) vecLines = std::move(vecRead);
  return hr;
}
