#include "ui/MultiLineListBox.h"

#include "platform/win32/gdi/WinGdi.h"
#include "ui/EraseClientBackground.h"
#include "ui/ProgramColours.h"

int g_nMultiLineLastSel = -1;

namespace {
constexpr COLORREF kListBack = kProgramBackground;
}  // namespace

BEGIN_MESSAGE_MAP(CMultiLineListBox, CListBox)
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR_REFLECT()
  ON_WM_KEYDOWN()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(WM_MULTILINE_SELCHANGE, &CMultiLineListBox::OnSelChangeHeights)
END_MESSAGE_MAP()

CMultiLineListBox::CMultiLineListBox() = default;
CMultiLineListBox::~CMultiLineListBox() = default;  // the records go with m_vecItems

int CMultiLineListBox::InsertItemText(int nIndex, LPCWSTR pszText) {
  const int rows = static_cast<int>(m_vecItems.size());
  if (nIndex < -1 || nIndex > rows) return LB_ERR;
  const int at = nIndex == -1 ? rows : nIndex;
  auto item = std::make_unique<MultiLineItem>();
  item->strText = pszText ? pszText : u"";
  m_vecItems.insert(m_vecItems.begin() + at, std::move(item));
  const int row = InsertString(at, pszText ? pszText : u"");
  if (row < 0) {  // the list box refused it: the records stay in step with the rows
    m_vecItems.erase(m_vecItems.begin() + at);
    return LB_ERR;
  }
  return row;
}

void CMultiLineListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  lpMeasureItemStruct->itemHeight = kRowHeight;
}

void CMultiLineListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  const int index = static_cast<int>(lpDrawItemStruct->itemID);
  if (index < 0 || index >= static_cast<int>(m_vecItems.size())) return;
  const MultiLineItem& item = *m_vecItems[static_cast<size_t>(index)];
  CDC dc;
  dc.Attach(lpDrawItemStruct->hDC);
  const COLORREF oldText = dc.GetTextColor();
  const COLORREF oldBack = dc.GetBkColor();
  const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
  // The selected row takes the record's selection colours and the marker.
  const COLORREF text = selected ? item.crSelText : item.crText;
  const COLORREF back = selected ? item.crSelBack : item.crBack;
  CRect rc(lpDrawItemStruct->rcItem);
  dc.SetTextColor(text);
  dc.SetBkColor(back);
  dc.FillSolidRect(&rc, back);
  CRect textRect = rc;
  if (selected) {
    if (HICON marker = ::LoadIconW(nullptr, MAKEINTRESOURCEW(kMarkerIcon)))
      ::DrawIconEx(dc.GetSafeHdc(), rc.left + 2, rc.top + 2, marker, 16, 16, 0, nullptr, DI_NORMAL);
    textRect.left += 21;
  } else {
    textRect.left += 5;
  }
  dc.DrawText(item.strText, &textRect, DT_SINGLELINE | DT_VCENTER);
  dc.SetTextColor(oldText);
  dc.SetBkColor(oldBack);
  dc.Detach();
}

BOOL CMultiLineListBox::OnEraseBkgnd(CDC* pDC) {
  EraseClientBackground(*this, pDC, kListBack);
  return TRUE;
}

HBRUSH CMultiLineListBox::CtlColor(CDC* pDC, UINT) {
  static const HBRUSH brush = ::CreateSolidBrush(kListBack);
  pDC->SetBkColor(kListBack);
  pDC->SetTextColor(RGB(0xE4, 0xE4, 0xE4));
  return brush;
}

void CMultiLineListBox::OnKeyDown(UINT, UINT, UINT) {
  Default();
  OnSelectionTrack();
}

void CMultiLineListBox::OnLButtonDown(UINT, CPoint) {
  Default();
  OnSelectionTrack();
}

void CMultiLineListBox::OnMouseMove(UINT, CPoint) {
  Default();
  OnSelectionTrack();
}

void CMultiLineListBox::OnSelectionTrack() {
  const int current = GetCurSel();
  if (current == LB_ERR || current == g_nMultiLineLastSel) return;
  PostMessage(WM_MULTILINE_SELCHANGE, static_cast<WPARAM>(static_cast<INT_PTR>(g_nMultiLineLastSel)), current);
  g_nMultiLineLastSel = current;
}

LRESULT CMultiLineListBox::OnSelChangeHeights(WPARAM wParam, LPARAM lParam) {
  const int previous = static_cast<int>(static_cast<INT_PTR>(wParam));
  const int current = static_cast<int>(lParam);
  if (previous != -1) SetItemHeight(previous, kRowHeight);
  if (current != -1) {
    const size_t lines =
        current >= 0 && current < static_cast<int>(m_vecItems.size()) ? m_vecItems[static_cast<size_t>(current)]->subLines.size() : 0;
    SetItemHeight(current, static_cast<UINT>((lines + 1) * kRowHeight));
  }
  Invalidate(TRUE);
  return 0;
}
