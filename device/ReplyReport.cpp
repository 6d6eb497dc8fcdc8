#include "device/ReplyReport.h"

#include <cstring>

bool ReplyReport::Take(BYTE byCommand, std::size_t offset, std::size_t n, BYTE* pOut) const {
  if (!Echoes(byCommand) || !Holds(offset, n)) return false;
  if (n > 0) std::memcpy(pOut, m_pBytes + offset, n);
  return true;
}
