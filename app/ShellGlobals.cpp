#include "app/ShellGlobals.h"

#include "app/BraksoWareApp.h"
#include "mainwindow/MainWindowGlobals.h"
#include "assign/Keyboard.h"
#include "platform/gdiplus/GdiPlus.h"
#include "ui/NewMenuHook.h"

ULONG_PTR g_gdiplusToken = 0;

void FillShellGlobalSlots(CGlobalObjectSlots& slots) {
  FillMenuHookGlobalSlot(slots);
  FillKeyboardGlobalSlots(slots);
  slots.Fill(
      GlobalRow::GdiplusStartup,
      [] {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&g_gdiplusToken, &input, nullptr);
      },
      [] { Gdiplus::GdiplusShutdown(g_gdiplusToken); });
  slots.Fill(GlobalRow::App, [] { theApp.emplace(); }, [] { theApp.reset(); });
  FillMainWindowGlobalSlots(slots);
}
