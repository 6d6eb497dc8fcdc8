#include "keys/RegisteredMessages.h"

#include <mutex>
#include <string>
#include <vector>

constinit UINT WM_XCOLORPICKER_SELCHANGE = 0;
constinit UINT WM_XCOLORPICKER_SELENDOK = 0;

namespace {

std::u16string FoldAsciiCase(LPCWSTR pszName) {
  std::u16string str(pszName);
  for (char16_t& ch : str) {
    if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - u'a' + u'A');
  }
  return str;
}

struct MessageNames {
  std::mutex mutex;
  std::vector<std::u16string> names;  // names[i] holds id REGISTERED_MESSAGE_FIRST + i
};

MessageNames& Names() {
  static MessageNames s_names;
  return s_names;
}

}  // namespace

UINT RegisterNamedMessage(LPCWSTR pszName) {
  if (pszName == nullptr || pszName[0] == 0) return 0;
  const std::u16string strKey = FoldAsciiCase(pszName);
  MessageNames& names = Names();
  std::lock_guard lock(names.mutex);
  for (size_t i = 0; i < names.names.size(); ++i) {
    if (names.names[i] == strKey) return REGISTERED_MESSAGE_FIRST + static_cast<UINT>(i);
  }
  if (names.names.size() > REGISTERED_MESSAGE_LAST - REGISTERED_MESSAGE_FIRST) return 0;
  names.names.push_back(strKey);
  return REGISTERED_MESSAGE_FIRST + static_cast<UINT>(names.names.size() - 1);
}
