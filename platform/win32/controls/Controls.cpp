// Registration of the control classes and what the controls share: colours, font, notices.
#include "platform/win32/controls/Controls.h"

#include <mutex>

#include "platform/win32/controls/ComboBox.h"
#include "platform/win32/controls/ListView.h"
#include "platform/win32/controls/ListBoxControl.h"
#include "platform/win32/controls/ToolTips.h"
#include "platform/win32/controls/CommonControls.h"
#include "platform/internal/win32/user/WindowRecord.h"

namespace tv::win {

void RegisterStandardControlClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct Entry {
      const char16_t* name;
      WNDPROC proc;
      HCURSOR cursor;
    };
    const Entry entries[] = {
        {u"Button", ButtonWindowProc, nullptr},
        {u"Static", StaticWindowProc, nullptr},
        {u"Edit", EditWindowProc, LoadCursorW(nullptr, IDC_IBEAM)},
        {u"ComboBox", ComboBoxWindowProc, nullptr},
        {u"ComboBoxEx32", ComboBoxExWindowProc, nullptr},
        {u"SysListView32", ListViewWindowProc, nullptr},
        {TOOLTIPS_CLASSW, ToolTipWindowProc, nullptr},
        {u"ListBox", ListBoxWindowProc, nullptr},
        {TRACKBAR_CLASSW, TrackbarWindowProc, nullptr},
        {PROGRESS_CLASSW, ProgressWindowProc, nullptr},
    };
    for (const Entry& e : entries) {
      WNDCLASSW wc{};
      wc.style = CS_DBLCLKS | CS_PARENTDC;
      wc.lpfnWndProc = e.proc;
      wc.hCursor = e.cursor;
      wc.lpszClassName = e.name;
      RegisterClassW(&wc);
    }
    // The standard dialog class, so that it can be looked up (and copied) before any dialog.
    WNDCLASSW dialog{};
    dialog.style = CS_DBLCLKS | CS_SAVEBITS;
    dialog.lpfnWndProc = DefDlgProcW;
    dialog.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    dialog.lpszClassName = u"#32770";
    RegisterClassW(&dialog);
  });
}

HBRUSH QueryControlColors(HWND control, HDC hdc, UINT message, COLORREF bkDefault) {
  static HBRUSH defaults[3] = {CreateSolidBrush(kControlBack), CreateSolidBrush(kControlField),
                               CreateSolidBrush(kControlFace)};
  HBRUSH brush = nullptr;
  if (HWND parent = GetParent(control))
    brush = reinterpret_cast<HBRUSH>(SendMessageW(parent, message, reinterpret_cast<WPARAM>(hdc),
                                                  reinterpret_cast<LPARAM>(control)));
  const bool unanswered = !brush || brush == GetSysColorBrush(COLOR_3DFACE) || brush == GetSysColorBrush(COLOR_WINDOW);
  if (!unanswered) return brush;
  SetBkColor(hdc, bkDefault);
  SetTextColor(hdc, IsWindowEnabled(control) ? kControlText : kControlDisabledText);
  if (bkDefault == kControlField) return defaults[1];
  if (bkDefault == kControlFace) return defaults[2];
  if (bkDefault == kControlBack) return defaults[0];
  static HBRUSH other = nullptr;
  if (other) DeleteObject(other);
  other = CreateSolidBrush(bkDefault);
  return other;
}

void NotifyParent(HWND control, UINT code) {
  if (HWND parent = GetParent(control))
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

TEXTMETRICW MeasureFont(HFONT font, HWND window) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return tm;
}

void FillRounded(HDC dc, const RECT& rc, COLORREF fill, COLORREF edge, int radius) {
  HBRUSH brush = CreateSolidBrush(fill);
  FillRoundedWithBrush(dc, rc, brush, edge, radius);
  DeleteObject(brush);
}

void FillRoundedWithBrush(HDC dc, const RECT& rc, HBRUSH fill, COLORREF edge, int radius) {
  HPEN pen = CreatePen(PS_SOLID, 1, edge);
  HGDIOBJ ob = SelectObject(dc, fill);
  HGDIOBJ op = SelectObject(dc, pen);
  RoundRect(dc, rc.left, rc.top, rc.right, rc.bottom, radius, radius);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(pen);
}

}  // namespace tv::win
