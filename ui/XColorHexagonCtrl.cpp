#include "ui/XColorHexagonCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "keys/RegisteredMessages.h"
#include "platform/win32/controls/ToolTips.h"
#include "ui/GdiPlusBitmap.h"

namespace {

constexpr LPCWSTR kClassName = u"XColorHexagonCtrl";
constexpr UINT_PTR kToolId = 10000;
constexpr int kToolTipMaxWidth = 120;
constexpr int kToolTipShowMs = 5000;

// Hue, saturation and luminance on a scale of 0 to 240, each rounded and kept to one byte.
void ColourToHsl(COLORREF colour, int& hue, int& sat, int& lum) {
  const double r = GetRValue(colour) / 255.0, g = GetGValue(colour) / 255.0, b = GetBValue(colour) / 255.0;
  const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
  const double l = (hi + lo) / 2.0;
  double h = 0.0, s = 0.0;
  if (hi != lo) {
    const double delta = hi - lo;
    s = l < 0.5 ? delta / (hi + lo) : delta / (2.0 - hi - lo);
    if (r == hi) h = (g - b) / delta;
    else if (g == hi) h = 2.0 + (b - r) / delta;
    else h = 4.0 + (r - g) / delta;
    h /= 6.0;
    if (h < 0.0) h += 1.0;
  }
  hue = static_cast<BYTE>(std::lround(h * 240.0));
  sat = static_cast<BYTE>(std::lround(s * 240.0));
  lum = static_cast<BYTE>(std::lround(l * 240.0));
}

constexpr COLORREF Hex(unsigned rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

struct HoneycombRow {
  int x;
  int y;
  int count;
  unsigned colours[13];
};

// Rows of the honeycomb, colours red-green-blue as written, left to right.
constexpr HoneycombRow kRows[13] = {
    {45, 3, 7, {0x003366, 0x336699, 0x3366CC, 0x003399, 0x000099, 0x0000CC, 0x000066}},
    {38, 15, 8, {0x006666, 0x006699, 0x0099CC, 0x0066CC, 0x0033CC, 0x0000FF, 0x3333FF, 0x333399}},
    {31, 27, 9, {0x008080, 0x009999, 0x33CCCC, 0x00CCFF, 0x0099FF, 0x0066FF, 0x3366FF, 0x3333CC, 0x666699}},
    {24, 39, 10, {0x339966, 0x00CC99, 0x00FFCC, 0x00FFFF, 0x33CCFF, 0x3399FF, 0x6699FF, 0x6666FF, 0x6600FF, 0x6600CC}},
    {17, 51, 11, {0x339933, 0x00CC66, 0x00FF99, 0x66FFCC, 0x66FFFF, 0x66CCFF, 0x99CCFF, 0x9999FF, 0x9966FF, 0x9933FF,
                  0x9900FF}},
    {10, 63, 12, {0x006600, 0x00CC00, 0x00FF00, 0x66FF99, 0x99FFCC, 0xCCFFFF, 0xCCECFF, 0xCCCCFF, 0xCC99FF, 0xCC66FF,
                  0xCC00FF, 0x9900CC}},
    {3, 75, 13, {0x003300, 0x008000, 0x33CC33, 0x66FF66, 0x99FF99, 0xCCFFCC, 0xFFFFFF, 0xFFCCFF, 0xFF99FF, 0xFF66FF,
                 0xFF00FF, 0xCC00CC, 0x660066}},
    {10, 87, 12, {0x336600, 0x009900, 0x66FF33, 0x99FF66, 0xCCFF99, 0xFFFFCC, 0xFFCCCC, 0xFF99CC, 0xFF66CC, 0xFF33CC,
                  0xCC0099, 0x800080}},
    {17, 99, 11, {0x333300, 0x669900, 0x99FF33, 0xCCFF66, 0xFFFF99, 0xFFCC99, 0xFF9999, 0xFF6699, 0xFF3399, 0xCC3399,
                  0x990099}},
    {24, 111, 10, {0x666633, 0x99CC00, 0xCCFF33, 0xFFFF66, 0xFFCC66, 0xFF9966, 0xFF7C80, 0xFF0066, 0xD60093, 0x993366}},
    {31, 123, 9, {0x808000, 0xCCCC00, 0xFFFF00, 0xFFCC00, 0xFF9933, 0xFF6600, 0xFF5050, 0xCC0066, 0x660033}},
    {38, 135, 8, {0x996633, 0x999900, 0xFF9900, 0xCC6600, 0xFF3300, 0xFF0000, 0xCC0000, 0x990033}},
    {45, 147, 7, {0x663300, 0x996600, 0xCC3300, 0x993300, 0x990000, 0x800000, 0xA50021}},
};
constexpr unsigned kShadesUpper[8] = {0xFA0000, 0xBA0000, 0x7A0000, 0x3A0000, 0x00FA00, 0x00BA00, 0x007A00, 0x003A00};
constexpr unsigned kShadesLower[7] = {0x0000FA, 0x0000BA, 0x00007A, 0x00003A, 0xBABABA, 0x7A7A7A, 0x3A3A3A};

// Row extents (offset, width) of the two cell shapes; the middle rows are full.
constexpr int kSmallW = 14, kSmallH = 15;
constexpr int kSmallSlope[3][2] = {{6, 3}, {4, 7}, {2, 11}};
constexpr int kLargeW = 28, kLargeH = 31;
constexpr int kLargeSlope[7][2] = {{13, 3}, {11, 7}, {9, 11}, {7, 14}, {6, 17}, {4, 21}, {2, 25}};

// Offset and width of row r of a cell shape.
void ShapeRow(bool large, int r, int& offset, int& width) {
  const int h = large ? kLargeH : kSmallH;
  const int n = large ? 7 : 3;
  const int (*slope)[2] = large ? kLargeSlope : kSmallSlope;
  const int fromEdge = r < h / 2 ? r : h - 1 - r;
  if (fromEdge < n) {
    offset = slope[fromEdge][0];
    width = slope[fromEdge][1];
  } else {
    offset = 0;
    width = large ? kLargeW : kSmallW;
  }
}

bool InShape(const XColorCell& c, int x, int y) {
  const int h = c.large ? kLargeH : kSmallH;
  if (y < c.y || y >= c.y + h) return false;
  int offset = 0, width = 0;
  ShapeRow(c.large, y - c.y, offset, width);
  return x >= c.x + offset && x < c.x + offset + width;
}

// A pointy-top hexagon filling the box (bx, by, w, h), slanted over about a fifth of its height.
bool InHexBox(int bx, int by, int w, int h, int x, int y) {
  if (x < bx || x >= bx + w || y < by || y >= by + h) return false;
  const int slope = (h * 2 + 4) / 9;
  const int fromEdge = std::min(y - by, by + h - 1 - y);
  if (fromEdge >= slope) return true;
  const double half = w / 2.0 * (fromEdge + 1.0) / (slope + 1.0);
  const double centre = bx + (w - 1) / 2.0;
  return std::abs(x - centre) <= half;
}

void FillShape(HDC hdc, const XColorCell& c, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  const int h = c.large ? kLargeH : kSmallH;
  for (int r = 0; r < h; ++r) {
    int offset = 0, width = 0;
    ShapeRow(c.large, r, offset, width);
    RECT row{c.x + offset, c.y + r, c.x + offset + width, c.y + r + 1};
    FillRect(hdc, &row, brush);
  }
  DeleteObject(brush);
}

UINT SelChangeMessage() {
  if (!WM_XCOLORPICKER_SELCHANGE) WM_XCOLORPICKER_SELCHANGE = RegisterNamedMessage(u"WM_XCOLORPICKER_SELCHANGE");
  return WM_XCOLORPICKER_SELCHANGE;
}
UINT SelEndOkMessage() {
  if (!WM_XCOLORPICKER_SELENDOK) WM_XCOLORPICKER_SELENDOK = RegisterNamedMessage(u"WM_XCOLORPICKER_SELENDOK");
  return WM_XCOLORPICKER_SELENDOK;
}

}  // namespace

CXDC::~CXDC() {
  if (hDC && bRelease) ReleaseDC(hWnd, hDC);
  else if (hDC && bDelete) DeleteDC(hDC);
}

CXToolTipCtrl::~CXToolTipCtrl() {
  if (hWnd && IsWindow(hWnd)) DestroyWindow(hWnd);
}

CXColorHexagonCtrl::CXColorHexagonCtrl() { MakeCells(); }

CXColorHexagonCtrl::~CXColorHexagonCtrl() {
  if (m_hOldPicture) SelectObject(m_dcPicture.hDC, m_hOldPicture);
  if (m_hOldMask) SelectObject(m_dcMask.hDC, m_hOldMask);
  if (m_hPicture) DeleteObject(m_hPicture);
  if (m_hMask) DeleteObject(m_hMask);
  if (m_hWnd && IsWindow(m_hWnd)) {
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hWnd);
  }
  for (XColorCell*& cell : m_apCells) {
    delete cell;
    cell = nullptr;
  }
  DeleteToolTip();
}

void CXColorHexagonCtrl::DeleteToolTip() {
  delete m_pToolTip;
  m_pToolTip = nullptr;
}

CString CXColorHexagonCtrl::ColourText(COLORREF colour, int nFormat) {
  const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  CString text;
  switch (nFormat) {
    case 1: text.Format(u"RGB(%d,%d,%d)", r, g, b); break;
    case 2: text.Format(u"#%02X%02X%02X", r, g, b); break;
    case 3: text.Format(u"%02X%02X%02X", b, g, r); break;
    case 4: {
      int h = 0, s = 0, l = 0;
      ColourToHsl(colour, h, s, l);
      text.Format(u"HSL(%d,%d,%d)", h, s, l);
      break;
    }
    default: break;
  }
  return text;
}

void CXColorHexagonCtrl::CreateToolTip(HINSTANCE hInstance) {
  HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0,
                             0, 0, 0, m_hWnd, nullptr, hInstance, nullptr);
  if (!tip) return;
  m_pToolTip = new CXToolTipCtrl{tip, m_hWnd};
  SendMessageW(tip, TTM_ACTIVATE, TRUE, 0);
  SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, kToolTipMaxWidth);
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, kToolTipShowMs);
  TOOLINFOW ti{};
  ti.cbSize = sizeof(ti);
  ti.uFlags = TTF_SUBCLASS;
  ti.hwnd = m_hWnd;
  ti.uId = kToolId;
  GetClientRect(m_hWnd, &ti.rect);
  ti.hinst = hInstance;
  ti.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

BOOL CXColorHexagonCtrl::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  if (!pNMHDR || (pNMHDR->code != TTN_GETDISPINFOW && pNMHDR->code != TTN_GETDISPINFOA)) return FALSE;
  CString text;
  POINT pt{};
  if (m_hWnd && GetCursorPos(&pt) && ScreenToClient(m_hWnd, &pt))
    if (const XColorCell* cell = CellFromPoint(pt.x, pt.y)) text = ColourText(cell->colour, m_nToolTipFormat);
  const int length = std::min(text.GetLength(), 79);
  if (pNMHDR->code == TTN_GETDISPINFOW) {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
    for (int i = 0; i < length; ++i) info->szText[i] = text[i];
    info->szText[length] = 0;
    info->lpszText = info->szText;
  } else {
    // The texts are plain ASCII.
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
    for (int i = 0; i < length; ++i) info->szText[i] = static_cast<CHAR>(text[i]);
    info->szText[length] = 0;
    info->lpszText = info->szText;
  }
  return TRUE;
}

void CXColorHexagonCtrl::MakeCells() {
  int index = 0;
  for (const HoneycombRow& row : kRows)
    for (int i = 0; i < row.count; ++i, ++index)
      m_apCells[index] = new XColorCell{index, row.x + 14 * i, row.y, Hex(row.colours[i]), false};
  m_apCells[127] = new XColorCell{127, 3, 171, RGB(255, 255, 255), true};
  for (int i = 0; i < 8; ++i) m_apCells[128 + i] = new XColorCell{128 + i, 36 + 14 * i, 175, Hex(kShadesUpper[i]), false};
  for (int i = 0; i < 7; ++i) m_apCells[136 + i] = new XColorCell{136 + i, 43 + 14 * i, 187, Hex(kShadesLower[i]), false};
  m_apCells[143] = new XColorCell{143, 157, 171, RGB(0, 0, 0), true};
  m_pSmallWhite = m_apCells[63];
  m_pBigWhite = m_apCells[127];
  m_pBigBlack = m_apCells[143];
}

BOOL CXColorHexagonCtrl::Create(HINSTANCE hInstance, DWORD dwStyle, const RECT* rect, HWND hParent, UINT nId,
                                COLORREF crInitial, int nToolTipFormat) {
  if (!hParent || !rect) return FALSE;
  WNDCLASSW wc{};
  if (!GetClassInfoW(hInstance, kClassName, &wc)) {
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &CXColorHexagonCtrl::StaticWndProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = nullptr;
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc);
  }
  m_hParent = hParent;
  m_rect = *rect;
  m_crInitial = crInitial;
  m_nToolTipFormat = nToolTipFormat;
  SelChangeMessage();
  SelEndOkMessage();
  m_hWnd = CreateWindowExW(0, kClassName, u"", dwStyle, rect->left, rect->top, rect->right - rect->left,
                           rect->bottom - rect->top, hParent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nId)), hInstance, this);
  if (m_hWnd && nToolTipFormat != 0) CreateToolTip(hInstance);
  return m_hWnd != nullptr;
}

LRESULT CXColorHexagonCtrl::StaticWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto* cs = reinterpret_cast<LPCREATESTRUCTW>(lParam);
    if (!cs || !cs->lpCreateParams) return -1;
    auto* self = static_cast<CXColorHexagonCtrl*>(cs->lpCreateParams);
    self->m_hWnd = hWnd;
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    return 0;
  }
  auto* self = reinterpret_cast<CXColorHexagonCtrl*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hWnd, message, wParam, lParam);
  return self->WindowProc(message, wParam, lParam);
}

SIZE CXColorHexagonCtrl::ClientSize() const {
  RECT rc{};
  if (m_hWnd) GetClientRect(m_hWnd, &rc);
  return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

void CXColorHexagonCtrl::BuildPicture(HDC hdcTarget) {
  if (IsPictureBuilt()) return;
  const SIZE size = ClientSize();
  m_dcPicture.hDC = CreateCompatibleDC(hdcTarget);
  m_dcPicture.bDelete = TRUE;
  if (m_nPngId) {
    CGdiPlusBitmapResource image;
    if (image.Load(m_nPngId, u"PNG")) image.m_pBitmap->GetHBITMAP(Gdiplus::Color(255, 0, 0, 0), &m_hPicture);
  }
  if (!m_hPicture) {
    m_hPicture = CreateCompatibleBitmap(hdcTarget, size.cx, size.cy);
    m_hOldPicture = SelectObject(m_dcPicture.hDC, m_hPicture);
    if (m_crBackground == CLR_INVALID) {
      BitBlt(m_dcPicture.hDC, 0, 0, size.cx, size.cy, hdcTarget, 0, 0, SRCCOPY);
    } else {
      HBRUSH brush = CreateSolidBrush(m_crBackground);
      RECT all{0, 0, size.cx, size.cy};
      FillRect(m_dcPicture.hDC, &all, brush);
      DeleteObject(brush);
    }
  } else {
    m_hOldPicture = SelectObject(m_dcPicture.hDC, m_hPicture);
  }
  m_dcMask.hDC = CreateCompatibleDC(hdcTarget);
  m_dcMask.bDelete = TRUE;
  m_hMask = CreateCompatibleBitmap(hdcTarget, size.cx, size.cy);  // black
  m_hOldMask = SelectObject(m_dcMask.hDC, m_hMask);

  for (XColorCell* cell : m_apCells) {
    FillShape(m_dcPicture.hDC, *cell, cell->colour);
    FillShape(m_dcMask.hDC, *cell, RGB(255, 255, 255));
  }
  if (m_crInitial != CLR_INVALID) {
    for (XColorCell* cell : m_apCells) {
      if (cell->colour == m_crInitial) {
        m_pSelected = cell;
        break;
      }
    }
  }
}

XColorCell* CXColorHexagonCtrl::CellFromPoint(int x, int y) const {
  if (!IsPictureBuilt()) return nullptr;
  const SIZE size = ClientSize();
  if (x < 0 || y < 0 || x >= size.cx || y >= size.cy) return nullptr;
  if (GetPixel(m_dcMask.hDC, x, y) != RGB(255, 255, 255)) return nullptr;
  const COLORREF c = GetPixel(m_dcPicture.hDC, x, y);
  if (c == RGB(0, 0, 0)) return m_pBigBlack;
  if (c == RGB(255, 255, 255)) return y >= m_pBigWhite->y ? m_pBigWhite : m_pSmallWhite;
  for (XColorCell* cell : m_apCells)
    if (cell->colour == c) return cell;
  return nullptr;
}

void CXColorHexagonCtrl::CopyPicture(HDC hdc) const {
  if (!IsPictureBuilt()) return;
  const SIZE size = ClientSize();
  BitBlt(hdc, 0, 0, size.cx, size.cy, m_dcPicture.hDC, 0, 0, SRCCOPY);
}

// The ring around a cell: a line in the frame colour, a band in the window colour and a
// shadow line next to the cell; the cell itself is left alone.
void CXColorHexagonCtrl::DrawOutline(HDC hdc, const XColorCell& cell, COLORREF frame) const {
  const int w = cell.large ? 33 : 19;
  const int h = cell.large ? 33 : 19;
  const int bx = cell.x - 2;
  const int by = cell.y - 2;
  const COLORREF band = GetSysColor(COLOR_WINDOW);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  for (int y = by; y < by + h; ++y) {
    for (int x = bx; x < bx + w; ++x) {
      if (InShape(cell, x, y) || !InHexBox(bx, by, w, h, x, y)) continue;
      COLORREF colour = band;
      if (!InHexBox(bx + 1, by + 1, w - 2, h - 2, x, y)) {
        colour = frame;
      } else {
        for (int dy = -1; dy <= 1 && colour == band; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (InShape(cell, x + dx, y + dy)) {
              colour = shadow;
              break;
            }
      }
      SetPixelV(hdc, x, y, colour);
    }
  }
}

void CXColorHexagonCtrl::DrawSelection(HDC hdc) const {
  if (!m_pSelected) return;
  const COLORREF frame = GetSysColor(GetFocus() == m_hWnd ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW);
  if (m_pSelected == m_pSmallWhite) {
    DrawOutline(hdc, *m_pBigWhite, frame);
    DrawOutline(hdc, *m_pSmallWhite, frame);
  } else {
    DrawOutline(hdc, *m_pSelected, frame);
  }
}

void CXColorHexagonCtrl::Notify(UINT message, COLORREF colour) {
  if (!m_hParent || !IsWindow(m_hParent)) return;
  SendMessageW(m_hParent, message, static_cast<WPARAM>(colour),
               static_cast<LPARAM>(GetDlgCtrlID(m_hWnd)));
}

void CXColorHexagonCtrl::SetSelectedCell(XColorCell* cell, BOOL bNotify) {
  if (m_hWnd) {
    HDC hdc = GetDC(m_hWnd);
    CopyPicture(hdc);
    m_pSelected = cell;
    DrawSelection(hdc);
    ReleaseDC(m_hWnd, hdc);
  } else {
    m_pSelected = cell;
  }
  // One notification per selection.
  if (bNotify && cell) Notify(SelChangeMessage(), cell->colour);
}

XColorCell* CXColorHexagonCtrl::CellForKey(UINT vk) const {
  const XColorCell* from = m_pSelected ? m_pSelected : m_apCells[0];
  const int i = from->index;
  switch (vk) {
    case VK_HOME: return m_apCells[0];
    case VK_END: return m_apCells[kCellCount - 1];
    case VK_LEFT: return i > 0 ? m_apCells[i - 1] : nullptr;
    case VK_RIGHT: return i < kCellCount - 1 ? m_apCells[i + 1] : nullptr;
    case VK_UP: {
      if (!from->large)
        if (XColorCell* up = CellFromPoint(from->x, from->y - 2)) return up;
      return i > 0 ? m_apCells[i - 1] : nullptr;
    }
    case VK_DOWN: {
      if (!from->large)
        if (XColorCell* down = CellFromPoint(from->x + 14, from->y + 16)) return down;
      return i < kCellCount - 1 ? m_apCells[i + 1] : nullptr;
    }
    default: return nullptr;
  }
}

LRESULT CXColorHexagonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC given = reinterpret_cast<HDC>(wParam);
      HDC hdc = given ? given : BeginPaint(m_hWnd, &ps);
      BuildPicture(hdc);
      CopyPicture(hdc);
      DrawSelection(hdc);
      if (!given) EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN: {
      // A press outside every cell changes and notifies nothing.
      if (XColorCell* cell = CellFromPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))
        SetSelectedCell(cell, TRUE);
      if (GetFocus() != m_hWnd) SetFocus(m_hWnd);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (wParam & MK_LBUTTON) {
        XColorCell* cell = CellFromPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (cell && cell != m_pSelected) SetSelectedCell(cell, TRUE);
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      if (m_pSelected) Notify(SelEndOkMessage(), m_pSelected->colour);
      return 0;
    case WM_SETFOCUS:
      DefWindowProcW(m_hWnd, message, wParam, lParam);
      SetSelectedCell(m_pSelected ? m_pSelected : m_apCells[0], FALSE);
      return 0;
    case WM_KILLFOCUS:
      DefWindowProcW(m_hWnd, message, wParam, lParam);
      SetSelectedCell(m_pSelected, FALSE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      LRESULT result = 0;
      if (hdr && (hdr->code == TTN_GETDISPINFOW || hdr->code == TTN_GETDISPINFOA) &&
          OnToolTipText(static_cast<UINT>(wParam), hdr, &result))
        return result;
      return DefWindowProcW(m_hWnd, message, wParam, lParam);
    }
    case WM_KEYDOWN: {
      if (XColorCell* cell = CellForKey(static_cast<UINT>(wParam))) SetSelectedCell(cell, TRUE);
      return DefWindowProcW(m_hWnd, message, wParam, lParam);
    }
    default:
      return DefWindowProcW(m_hWnd, message, wParam, lParam);
  }
}
