// Dragging an image: the image follows the cursor in a small translucent top-level window
// that takes no input and no activation. Positions are relative to the upper-left corner of
// the lock window (windows here have no frame, so that is its client origin); a null lock
// window means the screen.
#pragma once

#include "platform/win32/gdi/ImageList.h"
#include "platform/win32/user/WinUser.h"

// Starts a drag with image iTrack of the list (copied: the list may go away); the hot spot is
// the point of the image that follows the cursor.
BOOL ImageList_BeginDrag(HIMAGELIST himlTrack, int iTrack, int dxHotspot, int dyHotspot);
// Shows the image at (x, y) of the lock window.
BOOL ImageList_DragEnter(HWND hwndLock, int x, int y);
BOOL ImageList_DragMove(int x, int y);
// Hides the image (the drag goes on).
BOOL ImageList_DragLeave(HWND hwndLock);
BOOL ImageList_DragShowNolock(BOOL fShow);
// Ends the drag and destroys the image window.
void ImageList_EndDrag();

namespace tv::imagelist {

// The window showing the drag image (null when no drag is shown), for tests.
HWND DragImageWindow();

}  // namespace tv::imagelist
