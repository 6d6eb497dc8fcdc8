// The text of the settings store file (registry.ini): keys by their full path, values with
// their type and data. Pure unit: no file is touched here.
//
//   [HKEY_CURRENT_USER\Software\Tandrel Vrel\Tandrel Vrel\Tandrel Vrel]
//   "Min"=dword:00000001
//   "ExecuteFile"=sz:"/usr/bin/tandrel-vrel"
//   "Blob"=hex:01,02,ff
//   "Other"=hex(11):00,00,00,00,00,00,00,00
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/kernel/WinTypes.h"

namespace tv {

// The root of every key path in the store.
inline constexpr char16_t REGISTRY_ROOT_CURRENT_USER[] = u"HKEY_CURRENT_USER";

namespace registry {

inline constexpr DWORD TYPE_SZ = 1;
inline constexpr DWORD TYPE_EXPAND_SZ = 2;
inline constexpr DWORD TYPE_BINARY = 3;
inline constexpr DWORD TYPE_DWORD = 4;

struct Value {
  std::u16string strName;
  DWORD dwType = 0;
  std::vector<BYTE> data;
};

struct Key {
  std::u16string strPath;  // as first spelt
  std::vector<Value> values;
};

using KeyMap = std::map<std::u16string, Key>;  // by folded path

// Key and value names compare without regard to case (ASCII and Latin-1 letters), as in the
// Windows registry: the folded form is the one compared.
std::u16string Fold(std::u16string_view s);
// The value of this name in the key, or nullptr.
Value* FindValue(Key& key, const std::u16string& strName);

// A key path the file can hold: not empty, no control character.
bool IsValidKeyPath(std::u16string_view path);

// Reads a store file's text into keys. false when any line is not understood (keys then holds
// what came before it). A value named twice in one key keeps its last data.
bool ParseRegistryText(std::string_view text, KeyMap& keys);
// The text of the keys, as the store writes its file; ParseRegistryText reads it back to the
// same keys, values, types and data.
std::string WriteRegistryText(const KeyMap& keys);

}  // namespace registry
}  // namespace tv
