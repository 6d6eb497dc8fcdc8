// The program's tray icon record and the service through which any part of the program changes
// it: balloons (update checks, downloads) and the icon swap (new version available).
//
// The record belongs to the UI thread: the launcher adds the icon and removes it, and every
// change below is carried out there. The calls may come from any thread; they queue the
// change and return at once. A change that arrives while no icon is shown is dropped.
#pragma once

#include <functional>

#include "platform/desktop/NotifyIcon.h"
#include "platform/string/CString.h"

// The tray icon's callback message and id.
inline constexpr UINT WM_TRAYICON = 0x99B;
inline constexpr UINT TRAY_ICON_ID = 4567;
// How long a balloon stays, unless the caller says otherwise.
inline constexpr UINT TRAY_BALLOON_DEFAULT_MS = 10000;

// The one record of the tray icon; written on the UI thread only.
extern NOTIFYICONDATAW g_TrayIconData;

// Runs fnChange on the record on the UI thread and then tells the tray (NIM_MODIFY).
void ModifyTrayIcon(std::function<void(NOTIFYICONDATAW&)> fnChange);
// A balloon over the icon (title at most 63 characters, text at most 255; longer is cut).
void ShowTrayBalloon(const CString& strTitle, const CString& strText, DWORD dwInfoFlags = NIIF_INFO,
                     UINT uTimeoutMs = TRAY_BALLOON_DEFAULT_MS);
// Swaps the icon (for example to the one that announces a new version).
void SetTrayIcon(HICON hIcon);
