#include "macros/MacroFile.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <string>

#include "protocol/LittleEndian.h"
#include "platform/mfc/CFile.h"
#include "platform/win32/files/AtomicFile.h"
#include "platform/win32/files/Paths.h"

namespace {

std::int32_t ReadLe32s(const BYTE* p) { return static_cast<std::int32_t>(LoadLe32(p)); }

void AppendLe32(std::vector<BYTE>& out, std::uint32_t v) {
  BYTE bytes[4];
  StoreLe32(bytes, v);
  out.insert(out.end(), bytes, bytes + 4);
}

// The name field: UTF-16LE up to the first zero unit, at most the whole field.
CString DecodeNameField(const BYTE* p) {
  std::u16string name;
  for (std::size_t i = 0; i + 1 < MACFILE_NAME_SIZE; i += 2) {
    char16_t ch = static_cast<char16_t>(p[i] | (p[i + 1] << 8));
    if (ch == 0) break;
    name.push_back(ch);
  }
  return CString(std::move(name));
}

// Cuts a name to what the name field holds with its terminator, never between the two
// halves of a surrogate pair.
std::u16string FitNameField(const std::u16string& name) {
  if (name.size() <= MACFILE_NAME_MAX_CHARS) return name;
  std::size_t n = MACFILE_NAME_MAX_CHARS;
  if (n > 0 && name[n - 1] >= 0xD800 && name[n - 1] <= 0xDBFF) --n;
  return name.substr(0, n);
}

// A unique name for a record that has none, so that no empty name reaches a file.
CString GeneratedName(const std::vector<MacroRecord>& vecList, std::vector<CString>& vecTaken) {
  for (int n = 1;; ++n) {
    CString strName;
    strName.Format(u"Macro %d", n);
    bool bTaken = FindMacroByName(vecList, -1, strName) >= 0;
    for (const CString& s : vecTaken) bTaken = bTaken || s == strName;
    if (!bTaken) {
      vecTaken.push_back(strName);
      return strName;
    }
  }
}

}  // namespace

bool ParseMacroFile(const BYTE* pData, std::size_t nSize, std::vector<MacroRecord>& vecOut) {
  if (pData == nullptr || nSize < MACFILE_COUNT_SIZE) return false;
  const std::int32_t nCount = ReadLe32s(pData);
  std::size_t nPos = MACFILE_COUNT_SIZE;
  if (nCount < 0 || static_cast<std::size_t>(nCount) > (nSize - nPos) / MACFILE_RECORD_FIXED_SIZE)
    return false;

  std::vector<MacroRecord> vecRead(static_cast<std::size_t>(nCount));
  for (MacroRecord& rec : vecRead) {
    if (nSize - nPos < MACFILE_RECORD_FIXED_SIZE) return false;
    const BYTE* p = pData + nPos;
    rec.strName = DecodeNameField(p);
    for (int i = 0; i < MACRO_PROPERTY_COUNT; ++i)
      rec.anProperty[i] = ReadLe32s(p + MACFILE_PROPERTIES_OFFSET + 4 * i);
    rec.dwRepeat = LoadLe32(p + MACFILE_REPEAT_OFFSET);
    const std::int32_t nItems = ReadLe32s(p + MACFILE_ITEMCOUNT_OFFSET);
    nPos += MACFILE_RECORD_FIXED_SIZE;
    if (nItems < 0 || static_cast<std::size_t>(nItems) > (nSize - nPos) / MACFILE_ITEM_SIZE) return false;
    rec.vecItems.resize(static_cast<std::size_t>(nItems));
    for (MacroItem& item : rec.vecItems) {
      const BYTE* q = pData + nPos;
      item.nType = ReadLe32s(q);
      item.nData1 = ReadLe32s(q + 4);
      item.nData2 = ReadLe32s(q + 8);
      item.nData3 = ReadLe32s(q + 12);
      nPos += MACFILE_ITEM_SIZE;
    }
  }
  vecOut = std::move(vecRead);
  return true;
}

std::vector<BYTE> SerializeMacroFile(const std::vector<MacroRecord>& vecList) {
  std::size_t nTotal = MACFILE_COUNT_SIZE;
  for (const MacroRecord& rec : vecList) nTotal += MACFILE_RECORD_FIXED_SIZE + MACFILE_ITEM_SIZE * rec.vecItems.size();
  std::vector<BYTE> out;
  out.reserve(nTotal);
  AppendLe32(out, static_cast<std::uint32_t>(vecList.size()));

  std::vector<CString> vecGenerated;
  for (const MacroRecord& rec : vecList) {
    std::u16string name = rec.strName.IsEmpty() ? GeneratedName(vecList, vecGenerated).str()
                                                : FitNameField(rec.strName.str());
    std::size_t nNameStart = out.size();
    out.resize(nNameStart + MACFILE_NAME_SIZE, 0);
    for (std::size_t i = 0; i < name.size(); ++i) {
      out[nNameStart + 2 * i] = static_cast<BYTE>(name[i]);
      out[nNameStart + 2 * i + 1] = static_cast<BYTE>(name[i] >> 8);
    }
    for (LONG nProperty : rec.anProperty) AppendLe32(out, static_cast<std::uint32_t>(nProperty));
    AppendLe32(out, rec.dwRepeat);
    AppendLe32(out, static_cast<std::uint32_t>(rec.vecItems.size()));
    for (const MacroItem& item : rec.vecItems) {
      AppendLe32(out, static_cast<std::uint32_t>(item.nType));
      AppendLe32(out, static_cast<std::uint32_t>(item.nData1));
      AppendLe32(out, static_cast<std::uint32_t>(item.nData2));
      AppendLe32(out, static_cast<std::uint32_t>(item.nData3));
    }
  }
  return out;
}

bool ReadWholeFile(const CString& strPath, std::vector<BYTE>& vecOut, std::size_t nMaxSize) {
  // CFile takes ordinary files only and never waits on a named pipe in the file's place.
  CFile file;
  if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return false;
  std::vector<BYTE> data;
  BYTE buf[65536];
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const UINT n = file.Read(buf, sizeof buf);
    if (n == 0) {
      if (GetLastError() != ERROR_SUCCESS) return false;
      break;
    }
    if (data.size() + n > nMaxSize) {
      SetLastError(ERROR_BAD_FORMAT);
      return false;
    }
    data.insert(data.end(), buf, buf + n);
  }
  vecOut = std::move(data);
  return true;
}

bool WriteFileAtomically(const CString& strPath, const std::vector<BYTE>& vecData) {
  // A temporary file of its own beside the target, flushed, then renamed over it: a failure at
  // any step leaves the old file whole.
  return tv::ReplaceFileContents(strPath, vecData.data(), vecData.size()) != FALSE;
}

BOOL LoadMacroFile(const CString& strPath) {
  std::vector<BYTE> data;
  if (!ReadWholeFile(strPath, data, MACFILE_MAX_FILE_SIZE)) return FALSE;
  std::vector<MacroRecord> vecRead;
  if (!ParseMacroFile(data.data(), data.size(), vecRead)) return FALSE;
  g_vecMacros = std::move(vecRead);
  return TRUE;
}

MacroFileState LoadMacroFileState(const CString& strPath, DWORD* pdwError) {
  *pdwError = ERROR_SUCCESS;
  std::vector<BYTE> data;
  if (!ReadWholeFile(strPath, data, MACFILE_MAX_FILE_SIZE)) {
    *pdwError = GetLastError();
    if (*pdwError == ERROR_FILE_NOT_FOUND || *pdwError == ERROR_PATH_NOT_FOUND) return MacroFileState::kMissing;
    return *pdwError == ERROR_BAD_FORMAT ? MacroFileState::kDamaged : MacroFileState::kUnreadable;
  }
  std::vector<MacroRecord> vecRead;
  if (!ParseMacroFile(data.data(), data.size(), vecRead)) return MacroFileState::kDamaged;
  g_vecMacros = std::move(vecRead);
  return MacroFileState::kRead;
}

CString KeepMacroFileAside(const CString& strPath) {
  const std::time_t now = std::time(nullptr);
  std::tm tmNow{};
  ::localtime_r(&now, &tmNow);
  char szStamp[32];
  std::strftime(szStamp, sizeof szStamp, "%Y%m%d-%H%M%S", &tmNow);
  const std::string strFrom = tv::ToNativePath(strPath);
  const std::string strBase = strFrom + ".damaged-" + szStamp;
  std::string strAside = strBase;
  int nErr = tv::RenameNoReplace(strFrom, strAside);
  for (int n = 2; nErr == EEXIST && n < 100; ++n) {
    strAside = strBase + "-" + std::to_string(n);
    nErr = tv::RenameNoReplace(strFrom, strAside);
  }
  if (nErr != 0) {
    SetLastError(tv::Win32ErrorFromErrno(nErr));
    return CString();
  }
  return tv::FromNativePath(strAside);
}

BOOL MergeMacroFile(const CString& strPath) {
  std::vector<BYTE> data;
  if (!ReadWholeFile(strPath, data, MACFILE_MAX_FILE_SIZE)) return FALSE;
  g_vecMacrosMerge.clear();
  if (!ParseMacroFile(data.data(), data.size(), g_vecMacrosMerge)) return FALSE;
  for (MacroRecord& rec : g_vecMacrosMerge) {
    if (rec.strName.IsEmpty()) continue;
    int nFound = FindMacroByName(-1, rec.strName);
    if (nFound >= 0)
      CopyMacroRecord(g_vecMacros[static_cast<std::size_t>(nFound)], rec);
    else
      g_vecMacros.push_back(rec);
  }
  g_vecMacrosMerge.clear();
  return TRUE;
}

BOOL SaveMacroFile(const CString& strPath) {
  if (!WriteFileAtomically(strPath, SerializeMacroFile(g_vecMacros))) return FALSE;
  g_bMacroModified = FALSE;
  return TRUE;
}
