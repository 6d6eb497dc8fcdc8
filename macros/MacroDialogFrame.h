// The look every macro dialog shares: a borderless layered window on its PNG picture (black is
// transparent), dragged by its body, PNG buttons with 22-pixel "Noto Sans" captions, dark edits,
// labels painted over the picture, and the keys that never close it.
#pragma once

#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/string/CString.h"
#include "ui/ColorEdit.h"
#include "ui/GdipButton.h"
#include "ui/SkinnedDialogPaint.h"  // SkinnedDialogFont, the captions' font
#include "ui/ProgramColours.h"

inline constexpr COLORREF MACRO_DIALOG_CAPTION = RGB(0xE6, 0xE4, 0xE4);
inline constexpr COLORREF MACRO_DIALOG_EDIT_BACK = kProgramBackground;

// Removes the caption, makes the window layered with black transparent and sizes it to the
// picture nPng (decoded into pBackground when it is still empty).
void MakeSkinnedMacroDialog(CDialogEx& dlg, UINT nPng, Gdiplus::Bitmap*& pBackground);
// A PNG button: image nImage (nAlt the selected look, 0 none) and a centred caption.
void SetupMacroButton(CGdipButton& b, CFont& font, UINT nImage, UINT nAlt, const CString& strCaption);
void StyleMacroEdit(CColorEdit& e, CFont& font);
// Enter, Esc, Space, Pause, F4 and the Windows keys do nothing to a macro dialog; TRUE when
// the message is dropped.
BOOL FilterMacroDialogKeys(MSG* pMsg);
// A string-table text in the program's message box (an open box is closed first).
void ShowMacroDialogMessage(UINT nTextId);
// Replaceable for tests, which must not block on a modal box: receives the text id.
void SetMacroDialogMessageSink(void (*pfnSink)(UINT));

// What every macro dialog is built on: the black brush of its body, its picture (deleted with
// it), and a body that drags the window like a caption.
class CMacroDialog : public CDialogEx {
 public:
  CMacroDialog(UINT nIDTemplate, CWnd* pParent);
  ~CMacroDialog() override;

  CBrush m_brush;
  Gdiplus::Bitmap* m_pBackground = nullptr;

 protected:
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  DECLARE_MESSAGE_MAP()
};

// Paints into a memory copy of the picture; copied to the window when it goes.
class MacroDialogPaint {
 public:
  MacroDialogPaint(CWnd& wnd, CDC& dc, Gdiplus::Bitmap* pBackground);
  ~MacroDialogPaint();
  MacroDialogPaint(const MacroDialogPaint&) = delete;
  MacroDialogPaint& operator=(const MacroDialogPaint&) = delete;
  CDC& DC() { return m_mem; }

 private:
  CDC& m_dc;
  CDC m_mem;
  CBitmap m_bitmap;
  CBitmap* m_pOld = nullptr;
  CRect m_rc;
};

// One line of text in a bold "Noto Sans" of nHeight pixels, vertically centred in rc.
void DrawMacroLabel(CDC& dc, const CString& strText, const CRect& rc, int nHeight, COLORREF cr, UINT nAlign);
