#include "macros/ListCtrlEx.h"

#include "macros/MacroItemText.h"
#include "ui/EraseClientBackground.h"

std::vector<MacroItem> g_vecMacroItemClipboard;

namespace {
constexpr COLORREF kListBack = RGB(0x1D, 0x19, 0x1A);
}  // namespace

BEGIN_MESSAGE_MAP(CListCtrlEx, CListCtrl)
  ON_WM_ERASEBKGND()
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
END_MESSAGE_MAP()

CListCtrlEx::~CListCtrlEx() = default;

BOOL CListCtrlEx::OnEraseBkgnd(CDC* pDC) {
  EraseClientBackground(*this, pDC, kListBack);
  return TRUE;
}

void CListCtrlEx::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // The Ctrl state is the one at this key, not what earlier key messages left behind (a Ctrl
  // released while another window had the focus never reaches the list).
  m_bCtrlDown = GetKeyState(VK_CONTROL) < 0 ? 1 : 0;
  if (m_bCtrlDown) {
    switch (nChar) {
      case 'A':
        SetItemState(-1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
      case 'C':
        CopySelectedItems();
        CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
      case 'X':
        CutSelectedItems();
        CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
      case 'V':
        PasteItems();
        CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
      default:
        break;
    }
  }
  if (nChar == VK_DELETE) DeleteSelectedItems();
  CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CListCtrlEx::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_CONTROL) m_bCtrlDown = 0;
  CListCtrl::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CListCtrlEx::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Ctrl+letter characters never reach the list's own type-ahead.
  if (GetKeyState(VK_CONTROL) < 0) return;
  CListCtrl::OnChar(nChar, nRepCnt, nFlags);
}

std::vector<int> CListCtrlEx::SelectedItemRows() const {
  std::vector<int> rows;
  if (!m_pItems) return rows;
  const int count = static_cast<int>(GetSelectedCount());
  int row = -1;
  for (int i = 0; i < count; ++i) {
    row = GetNextItem(row, LVNI_SELECTED);
    if (row < 0) break;
    // Row 0 is the start item; rows without an item (the rows and the vector disagree) are
    // left alone.
    if (row > 0 && row < static_cast<int>(m_pItems->size())) rows.push_back(row);
  }
  return rows;
}

void CListCtrlEx::CopySelectedItems() {
  std::vector<MacroItem> copied;
  for (int row : SelectedItemRows()) copied.push_back((*m_pItems)[static_cast<size_t>(row)]);
  if (!copied.empty()) g_vecMacroItemClipboard = std::move(copied);
}

std::vector<MacroItem> CListCtrlEx::RemoveSelectedItems() {
  const std::vector<int> rows = SelectedItemRows();
  std::vector<MacroItem> removed(rows.size());
  for (size_t k = rows.size(); k-- > 0;) {
    const int row = rows[k];
    DeleteItem(row);
    removed[k] = (*m_pItems)[static_cast<size_t>(row)];
    m_pItems->erase(m_pItems->begin() + row);
  }
  return removed;
}

void CListCtrlEx::CutSelectedItems() {
  std::vector<MacroItem> removed = RemoveSelectedItems();
  if (removed.empty()) return;
  g_vecMacroItemClipboard = std::move(removed);
  NotifyEdited();
}

void CListCtrlEx::DeleteSelectedItems() {
  if (RemoveSelectedItems().empty()) return;
  NotifyEdited();
}

void CListCtrlEx::PasteItems() {
  if (!m_pItems) return;
  const int itemCount = static_cast<int>(m_pItems->size());
  int last = -1;
  for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
    if (row < itemCount) last = row;
  if (last < 0) return;
  for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
    SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
  const std::vector<MacroItem> block = g_vecMacroItemClipboard;
  for (size_t k = 0; k < block.size(); ++k) {
    const int at = last + 1 + static_cast<int>(k);
    m_pItems->insert(m_pItems->begin() + at, block[k]);
    const CString text = FormatMacroItem(block[k]);
    InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_STATE, at, text, 0, 0, block[k].nType, 0);
  }
  if (!block.empty()) NotifyEdited();
}

void CListCtrlEx::NotifyEdited() {
  CWnd* parent = GetParent();
  if (!parent) return;
  NMHDR hdr{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), LVXN_ITEMSEDITED};
  parent->SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}
