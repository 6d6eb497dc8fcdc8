#include "macros/McrImport.h"

#include <algorithm>
#include <climits>

#include "keys/KeyCodeTable.h"
#include "macros/KeyLookups.h"
#include "macros/MacroFile.h"

namespace {

// Larger files are not text macros.
constexpr std::size_t kMaxMcrFileSize = 16u << 20;

// Field nIndex of a line split at ':'; empty when the line has fewer fields.
CString Field(const CString& strLine, int nIndex) {
  int nStart = 0;
  for (int i = 0; i < nIndex; ++i) {
    int nColon = strLine.Find(u':', nStart);
    if (nColon < 0) return CString();
    nStart = nColon + 1;
  }
  int nEnd = strLine.Find(u':', nStart);
  return nEnd < 0 ? strLine.Mid(nStart) : strLine.Mid(nStart, nEnd - nStart);
}

// Decimal value of the leading digits (after blanks and an optional sign); 0 when none.
std::int32_t DecimalValue(const CString& s) {
  int i = 0;
  const int n = s.GetLength();
  while (i < n && (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\r' || s[i] == u'\n' || s[i] == u'\v' || s[i] == u'\f')) ++i;
  bool bNegative = false;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) bNegative = s[i++] == u'-';
  long long v = 0;
  while (i < n && s[i] >= u'0' && s[i] <= u'9') {
    v = v * 10 + (s[i++] - u'0');
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (bNegative) v = -v;
  if (v > INT_MAX) v = INT_MAX;
  return static_cast<std::int32_t>(v);
}

// The coordinate of a MOUSE field: only the text after its last 'C' counts.
std::int32_t Coordinate(CString strField) {
  strField.Trim();
  const int nC = strField.ReverseFind(u'C');
  if (nC >= 0) strField = strField.Mid(nC + 1);
  return DecimalValue(strField);
}

void AddMouse(MacroRecord& rec, std::int32_t x, std::int32_t y, DWORD dwFlags) {
  rec.vecItems.push_back(MacroItem{MACRO_ITEM_MOUSE, x, y, static_cast<std::int32_t>(dwFlags)});
}
void AddDelay(MacroRecord& rec, std::int32_t nMs) { rec.vecItems.push_back(MacroItem{MACRO_ITEM_DELAY, nMs, 0, 0}); }

void ParseMouseLine(const CString& strLine, MacroRecord& rec) {
  const std::int32_t x = Coordinate(Field(strLine, 1));
  const std::int32_t y = Coordinate(Field(strLine, 2));
  CString strAction = Field(strLine, 3);
  strAction.Trim();
  struct Row {
    const char16_t* pszAction;
    DWORD dwFlags;
  };
  static constexpr Row kRows[] = {
      {u"LeftButtonDown", MACRO_MOUSE_LEFTDOWN},     {u"LeftButtonUp", MACRO_MOUSE_LEFTUP},
      {u"RightButtonDown", MACRO_MOUSE_RIGHTDOWN},   {u"RightButtonUp", MACRO_MOUSE_RIGHTUP},
      {u"MiddleButtonDown", MACRO_MOUSE_MIDDLEDOWN}, {u"MiddleButtonUp", MACRO_MOUSE_MIDDLEUP},
  };
  for (const Row& row : kRows) {
    if (strAction == row.pszAction) {
      AddMouse(rec, x, y, row.dwFlags);
      return;
    }
  }
  if (strAction == u"Wheel") {
    CString strSteps = Field(strLine, 4);
    strSteps.Trim();
    const DWORD dwSteps = static_cast<DWORD>(DecimalValue(strSteps));
    AddMouse(rec, x, y, dwSteps * 65536u + MACRO_MOUSE_WHEEL);
  } else if (strAction == u"Click") {
    AddMouse(rec, x, y, MACRO_MOUSE_LEFTDOWN);
    AddDelay(rec, MCR_PRESS_DELAY_MS);
    AddMouse(rec, x, y, MACRO_MOUSE_LEFTUP);
  } else if (strAction == u"RightClick") {
    AddMouse(rec, x, y, MACRO_MOUSE_RIGHTDOWN);
    AddDelay(rec, MCR_PRESS_DELAY_MS);
    AddMouse(rec, x, y, MACRO_MOUSE_RIGHTUP);
  }
}

void ParseDelayLine(const CString& strLine, MacroRecord& rec) {
  const int nBlank = strLine.ReverseFind(u' ');
  if (nBlank < 0) return;  // no number to take
  AddDelay(rec, DecimalValue(strLine.Mid(nBlank + 1)));
}

void ParseKeyboardLine(const CString& strLine, MacroRecord& rec) {
  CString strKey = Field(strLine, 1);
  strKey.Trim();
  const int nRow = FindKeyIndexByName(strKey);
  // A key the table does not know has no code to send: the line is skipped.
  if (nRow < 0) return;
  const std::int32_t nKeyCode = static_cast<std::int32_t>(g_KeyCodeTable[nRow].GetKeyCode());
  CString strAction = strLine.Mid(strLine.ReverseFind(u':') + 1);
  strAction.MakeUpper();
  if (strAction.Find(u"KEYDOWN") >= 0) {
    rec.vecItems.push_back(MacroItem{MACRO_ITEM_KEY, nKeyCode, MACRO_KEY_DOWN, 0});
  } else if (strAction.Find(u"KEYUP") >= 0) {
    rec.vecItems.push_back(MacroItem{MACRO_ITEM_KEY, nKeyCode, MACRO_KEY_UP, 0});
  } else if (strAction.Find(u"KEYPRESS") >= 0) {
    rec.vecItems.push_back(MacroItem{MACRO_ITEM_KEY, nKeyCode, MACRO_KEY_DOWN, 0});
    AddDelay(rec, MCR_PRESS_DELAY_MS);
    rec.vecItems.push_back(MacroItem{MACRO_ITEM_KEY, nKeyCode, MACRO_KEY_UP, 0});
  }
}

bool IsValidUtf8(const BYTE* p, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    const BYTE b = p[i];
    std::size_t nMore;
    std::uint32_t cp;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      nMore = 1;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      nMore = 2;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      nMore = 3;
      cp = b & 0x07;
    } else {
      return false;
    }
    if (n - i <= nMore) return false;
    for (std::size_t k = 1; k <= nMore; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[nMore] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += nMore + 1;
  }
  return true;
}

}  // namespace

CString McrMacroName(const CString& strPath) {
  const int nSlash = std::max(strPath.ReverseFind(u'/'), strPath.ReverseFind(u'\\'));
  CString strName = strPath.Mid(nSlash + 1);
  const int nDot = strName.ReverseFind(u'.');
  // A name that is all extension (".mcr") keeps it rather than becoming empty.
  if (nDot > 0) strName = strName.Left(nDot);
  if (static_cast<std::size_t>(strName.GetLength()) > MACFILE_NAME_MAX_CHARS) {
    int n = static_cast<int>(MACFILE_NAME_MAX_CHARS);
    const char16_t ch = strName[n - 1];
    if (ch >= 0xD800 && ch <= 0xDBFF) --n;
    strName = strName.Left(n);
  }
  return strName;
}

void ParseMcrLines(const std::vector<CString>& vecLines, MacroRecord& rec) {
  for (const CString& strLine : vecLines) {
    CString strKind = Field(strLine, 0);
    strKind.MakeUpper();
    if (strKind.Find(u"MOUSE") >= 0)
      ParseMouseLine(strLine, rec);
    else if (strKind.Find(u"DELAY") >= 0)
      ParseDelayLine(strLine, rec);
    else if (strKind.Find(u"KEYBOARD") >= 0)
      ParseKeyboardLine(strLine, rec);
  }
}

std::vector<CString> SplitMcrText(const BYTE* pData, std::size_t nSize) {
  std::u16string text;
  if (nSize >= 2 && pData[0] == 0xFF && pData[1] == 0xFE) {
    for (std::size_t i = 2; i + 1 < nSize; i += 2) text.push_back(static_cast<char16_t>(pData[i] | (pData[i + 1] << 8)));
  } else {
    if (nSize >= 3 && pData[0] == 0xEF && pData[1] == 0xBB && pData[2] == 0xBF) {
      pData += 3;
      nSize -= 3;
    }
    if (IsValidUtf8(pData, nSize)) {
      text = tv::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(pData), nSize));
    } else {
      for (std::size_t i = 0; i < nSize; ++i) text.push_back(static_cast<char16_t>(pData[i]));
    }
  }
  std::vector<CString> vecLines;
  std::size_t nStart = 0;
  while (nStart < text.size()) {
    std::size_t nEnd = text.find(u'\n', nStart);
    if (nEnd == std::u16string::npos) nEnd = text.size();
    std::size_t nLen = nEnd - nStart;
    if (nLen > 0 && text[nStart + nLen - 1] == u'\r') --nLen;
    vecLines.push_back(CString(std::u16string_view(text).substr(nStart, nLen)));
    nStart = nEnd + 1;
  }
  return vecLines;
}

BOOL ImportMcrFile(const CString& strPath) {
  std::vector<BYTE> data;
  if (!ReadWholeFile(strPath, data, kMaxMcrFileSize)) return FALSE;
  MacroRecord rec = MacroRecord::CreateNew(McrMacroName(strPath));
  ParseMcrLines(SplitMcrText(data.data(), data.size()), rec);
  const int nFound = FindMacroByName(-1, rec.strName);
  if (nFound >= 0)
    g_vecMacros[static_cast<std::size_t>(nFound)] = std::move(rec);
  else
    g_vecMacros.push_back(std::move(rec));
  return TRUE;
}
