#include "platform/win32/files/Paths.h"

#include <cerrno>

namespace tv {

CString PathJoin(const CString& strFolder, const CString& strName) {
  if (strFolder.IsEmpty()) return strName;
  std::u16string out = strFolder.str();
  std::u16string_view name = strName.View();
  while (out.size() > 1 && out.back() == u'/') out.pop_back();
  while (!name.empty() && name.front() == u'/') name.remove_prefix(1);
  if (out != u"/") out += u'/';
  out += name;
  return CString(std::move(out));
}

CString PathFolder(const CString& strPath) {
  std::u16string_view path = strPath.View();
  while (path.size() > 1 && path.back() == u'/') path.remove_suffix(1);
  const std::size_t nSlash = path.rfind(u'/');
  if (nSlash == std::u16string_view::npos) return CString();
  if (nSlash == 0) return CString(u"/");
  return CString(path.substr(0, nSlash));
}

CString PathFileName(const CString& strPath) {
  std::u16string_view path = strPath.View();
  const std::size_t nSlash = path.rfind(u'/');
  return CString(nSlash == std::u16string_view::npos ? path : path.substr(nSlash + 1));
}

CString PathFileTitle(const CString& strPath) {
  const CString strName = PathFileName(strPath);
  const int nDot = strName.ReverseFind(u'.');
  return nDot > 0 ? strName.Left(nDot) : strName;
}

std::string ToNativePath(LPCWSTR pszPath) { return pszPath ? Utf16ToUtf8(pszPath) : std::string(); }

CString FromNativePath(std::string_view native) { return CString(Utf8ToUtf16(native)); }

DWORD Win32ErrorFromErrno(int nErrno) {
  switch (nErrno) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
    case ENOTEMPTY:
      return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EIO:
      return ERROR_GEN_FAILURE;
    default:
      return ERROR_GEN_FAILURE;
  }
}

}  // namespace tv
