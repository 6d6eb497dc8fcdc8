#include "platform/desktop/FolderBrowser.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/desktop/FileDialogs.h"
#include "platform/string/CString.h"

PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW lpbi) {
  if (!lpbi) return nullptr;
  tv::desktop::FileDialogRequest req;
  req.kind = tv::desktop::FileDialogRequest::Kind::Folder;
  req.title = lpbi->lpszTitle ? std::u16string(lpbi->lpszTitle) : std::u16string(u"Browse For Folder");
  WCHAR root[MAX_PATH] = {};
  if (lpbi->pidlRoot && SHGetPathFromIDListW(lpbi->pidlRoot, root)) req.initialFolder = root;
  else req.initialFolder = tv::GetHomeFolder().GetString();
  for (auto& c : req.initialFolder)
    if (c == u'\\') c = u'/';
  const tv::desktop::FileDialogAnswer answer = tv::desktop::AskFileDialog(req);
  if (!answer.accepted || answer.path.empty()) return nullptr;
  std::u16string path = answer.path;
  while (path.size() > 1 && path.back() == u'/') path.pop_back();
  if (path.size() >= MAX_PATH) return nullptr;  // no item could carry it
  if (lpbi->pszDisplayName) {
    const size_t slash = path.rfind(u'/');
    const std::u16string name = slash == std::u16string::npos || path.size() == 1 ? path : path.substr(slash + 1);
    std::copy(name.begin(), name.end(), lpbi->pszDisplayName);
    lpbi->pszDisplayName[name.size()] = 0;
  }
  // The item is the folder's path as a zero-terminated UTF-16 string, as the known folders make it.
  const size_t bytes = (path.size() + 1) * sizeof(char16_t);
  void* item = CoTaskMemAlloc(bytes);
  if (!item) return nullptr;
  std::memcpy(item, path.c_str(), bytes);
  return static_cast<PIDLIST_ABSOLUTE>(item);
}
