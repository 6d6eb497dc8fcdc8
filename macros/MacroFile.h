// The binary macro file ".mac" (little-endian, no header): an int32 count N, then N records
// of a 512-byte UTF-16LE name, nine int32 properties, the uint32 repeat word, an int32 item
// count M and M 16-byte items.
//
// A file is untrusted input: every count is checked against the bytes that are left, the
// file is parsed into a temporary list, and the macro list is replaced only when the whole
// file parsed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "macros/MacroModel.h"
#include "platform/string/CString.h"

constexpr std::size_t MACFILE_COUNT_SIZE = 4;
constexpr std::size_t MACFILE_NAME_SIZE = 512;  // bytes: 256 UTF-16 units
constexpr std::size_t MACFILE_NAME_MAX_CHARS = MACFILE_NAME_SIZE / 2 - 1;  // keeps a terminator
constexpr std::size_t MACFILE_PROPERTIES_OFFSET = 512;
constexpr std::size_t MACFILE_REPEAT_OFFSET = 548;
constexpr std::size_t MACFILE_ITEMCOUNT_OFFSET = 552;
constexpr std::size_t MACFILE_RECORD_FIXED_SIZE = 556;
constexpr std::size_t MACFILE_ITEM_SIZE = 16;
// Larger files are refused outright (a real macro file is a few hundred KiB at most).
constexpr std::size_t MACFILE_MAX_FILE_SIZE = 64u << 20;

// Parses a whole .mac image into vecOut (replaced only on success). Records with an empty
// name keep their fixed fields and items, so they never desynchronise the records behind them.
bool ParseMacroFile(const BYTE* pData, std::size_t nSize, std::vector<MacroRecord>& vecOut);

// The bytes of a .mac file holding vecList. Names longer than the name field are cut to
// MACFILE_NAME_MAX_CHARS; a record without a name is written under a generated unique name.
std::vector<BYTE> SerializeMacroFile(const std::vector<MacroRecord>& vecList);

// Replaces g_vecMacros with the macros of a .mac file. A file that cannot be read or does
// not parse leaves the list as it was; the result says which happened.
BOOL LoadMacroFile(const CString& strPath);

// Why LoadMacroFileState read nothing.
enum class MacroFileState {
  kRead,        // g_vecMacros holds the file's macros
  kMissing,     // no such file (a new list starts empty)
  kUnreadable,  // there is something, but it cannot be read (no permission, not an ordinary file)
  kDamaged,     // it was read but is not a whole macro file (cut short, another format)
};
// LoadMacroFile that says why nothing was read; *pdwError takes the Win32 error of a file that
// could not be read. The list changes only for kRead.
MacroFileState LoadMacroFileState(const CString& strPath, DWORD* pdwError);

// Moves a macro file that could not be read out of the way, to "<path>.damaged-<date>-<time>"
// (never over another file), so that no save writes over it; a symbolic link is moved, not what
// it points to. The new path, or an empty string (last error set) when it could not be moved.
CString KeepMacroFileAside(const CString& strPath);

// Adds the macros of a .mac file to g_vecMacros; a macro whose name is already there
// overwrites that entry in place, records without a name are skipped. The file is parsed
// whole (into g_vecMacrosMerge) before anything changes.
BOOL MergeMacroFile(const CString& strPath);

// Writes g_vecMacros to a .mac file (atomically: temporary file, then rename) and clears
// g_bMacroModified. On failure the flag stays set and the result is FALSE; the caller
// reports the file error.
BOOL SaveMacroFile(const CString& strPath);

// Whole-file helpers shared by the macro file readers and writers.
bool ReadWholeFile(const CString& strPath, std::vector<BYTE>& vecOut, std::size_t nMaxSize);
bool WriteFileAtomically(const CString& strPath, const std::vector<BYTE>& vecData);
