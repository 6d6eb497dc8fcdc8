// Window, control and menu style bits used by the resource templates, with the values the
// Windows API gives them. Private to res/: the platform's window headers may define the same
// names, so each is defined only where it is still missing.
#pragma once

// Windows.
#ifndef WS_OVERLAPPED
#define WS_OVERLAPPED 0x00000000u
#endif
#ifndef WS_POPUP
#define WS_POPUP 0x80000000u
#endif
#ifndef WS_CHILD
#define WS_CHILD 0x40000000u
#endif
#ifndef WS_VISIBLE
#define WS_VISIBLE 0x10000000u
#endif
#ifndef WS_DISABLED
#define WS_DISABLED 0x08000000u
#endif
#ifndef WS_CLIPSIBLINGS
#define WS_CLIPSIBLINGS 0x04000000u
#endif
#ifndef WS_CLIPCHILDREN
#define WS_CLIPCHILDREN 0x02000000u
#endif
#ifndef WS_CAPTION
#define WS_CAPTION 0x00C00000u
#endif
#ifndef WS_BORDER
#define WS_BORDER 0x00800000u
#endif
#ifndef WS_VSCROLL
#define WS_VSCROLL 0x00200000u
#endif
#ifndef WS_SYSMENU
#define WS_SYSMENU 0x00080000u
#endif
#ifndef WS_GROUP
#define WS_GROUP 0x00020000u
#endif
#ifndef WS_TABSTOP
#define WS_TABSTOP 0x00010000u
#endif
#ifndef WS_MINIMIZEBOX
#define WS_MINIMIZEBOX 0x00020000u
#endif

#ifndef WS_EX_TOPMOST
#define WS_EX_TOPMOST 0x00000008u
#endif
#ifndef WS_EX_APPWINDOW
#define WS_EX_APPWINDOW 0x00040000u
#endif
#ifndef WS_EX_LAYERED
#define WS_EX_LAYERED 0x00080000u
#endif

// Dialogs.
#ifndef DS_MODALFRAME
#define DS_MODALFRAME 0x0080u
#endif
#ifndef DS_SETFONT
#define DS_SETFONT 0x0040u
#endif
#ifndef DS_FIXEDSYS
#define DS_FIXEDSYS 0x0008u
#endif
#ifndef DS_SHELLFONT
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)
#endif
#ifndef DS_CONTROL
#define DS_CONTROL 0x0400u
#endif

// Buttons.
#ifndef BS_PUSHBUTTON
#define BS_PUSHBUTTON 0x0000u
#endif
#ifndef BS_DEFPUSHBUTTON
#define BS_DEFPUSHBUTTON 0x0001u
#endif
#ifndef BS_CHECKBOX
#define BS_CHECKBOX 0x0002u
#endif
#ifndef BS_AUTOCHECKBOX
#define BS_AUTOCHECKBOX 0x0003u
#endif
#ifndef BS_PUSHLIKE
#define BS_PUSHLIKE 0x1000u
#endif

// Statics.
#ifndef SS_LEFT
#define SS_LEFT 0x0000u
#endif
#ifndef SS_CENTER
#define SS_CENTER 0x0001u
#endif
#ifndef SS_ICON
#define SS_ICON 0x0003u
#endif
#ifndef SS_NOPREFIX
#define SS_NOPREFIX 0x0080u
#endif
#ifndef SS_NOTIFY
#define SS_NOTIFY 0x0100u
#endif

// Edits.
#ifndef ES_CENTER
#define ES_CENTER 0x0001u
#endif
#ifndef ES_AUTOHSCROLL
#define ES_AUTOHSCROLL 0x0080u
#endif
#ifndef ES_NUMBER
#define ES_NUMBER 0x2000u
#endif
#ifndef ES_MULTILINE
#define ES_MULTILINE 0x0004u
#endif
#ifndef ES_READONLY
#define ES_READONLY 0x0800u
#endif

// List boxes and list views.
#ifndef LBS_NOTIFY
#define LBS_NOTIFY 0x0001u
#endif
#ifndef LBS_NOINTEGRALHEIGHT
#define LBS_NOINTEGRALHEIGHT 0x0100u
#endif
#ifndef LVS_REPORT
#define LVS_REPORT 0x0001u
#endif
#ifndef LVS_SINGLESEL
#define LVS_SINGLESEL 0x0004u
#endif
#ifndef LVS_SHOWSELALWAYS
#define LVS_SHOWSELALWAYS 0x0008u
#endif
#ifndef LVS_NOCOLUMNHEADER
#define LVS_NOCOLUMNHEADER 0x4000u
#endif

// Trackbars and progress bars.
#ifndef TBS_HORZ
#define TBS_HORZ 0x0000u
#endif
#ifndef TBS_NOTICKS
#define TBS_NOTICKS 0x0010u
#endif
#ifndef PBS_SMOOTH
#define PBS_SMOOTH 0x0001u
#endif

// Macro dialogs.
#ifndef ES_NUMBER
#define ES_NUMBER 0x2000u
#endif
#ifndef LBS_OWNERDRAWFIXED
#define LBS_OWNERDRAWFIXED 0x0010u
#endif
#ifndef LBS_HASSTRINGS
#define LBS_HASSTRINGS 0x0040u
#endif
#ifndef CBS_DROPDOWNLIST
#define CBS_DROPDOWNLIST 0x0003u
#endif
