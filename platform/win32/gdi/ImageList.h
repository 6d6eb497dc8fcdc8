// Image lists: a row of same-sized images drawn by index, the way list views, combo boxes and
// drag images use them. Images come from bitmaps (with a mask bitmap or a mask colour) or from
// icons. A list made with ILC_MASK or ILC_COLOR32 keeps a transparency per image; ILC_COLOR32
// also keeps the alpha channel of 32-bit bitmaps and icons.
#pragma once

#include <vector>

#include "platform/win32/gdi/WinGdi.h"

struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

// ---- ImageList_Create flags ----
#define ILC_MASK 0x0001u
#define ILC_COLOR 0x0000u
#define ILC_COLORDDB 0x00FEu
#define ILC_COLOR4 0x0004u
#define ILC_COLOR8 0x0008u
#define ILC_COLOR16 0x0010u
#define ILC_COLOR24 0x0018u
#define ILC_COLOR32 0x0020u

// ---- ImageList_Draw styles ----
#define ILD_NORMAL 0x0000u
#define ILD_TRANSPARENT 0x0001u
#define ILD_BLEND25 0x0002u
#define ILD_FOCUS ILD_BLEND25
#define ILD_BLEND50 0x0004u
#define ILD_SELECTED ILD_BLEND50
#define ILD_BLEND ILD_BLEND50
#define ILD_MASK 0x0010u
#define ILD_IMAGE 0x0020u

#define CLR_HILIGHT CLR_DEFAULT

struct IMAGEINFO {
  HBITMAP hbmImage;  // owned by the image list: valid until the list changes or is destroyed
  HBITMAP hbmMask;   // null for a list without masks
  int Unused1;
  int Unused2;
  RECT rcImage;      // the image's place in hbmImage
};
using LPIMAGEINFO = IMAGEINFO*;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
// A list of cx-wide images cut from a PNG bitmap resource; mask CLR_NONE: no mask colour.
HIMAGELIST ImageList_LoadBitmapResource(UINT bitmapId, int cx, int grow, COLORREF mask);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// The bitmap is cut into as many images as it is wide (width / cx); returns the first new index.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);  // mask: white = transparent
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);  // index -1 adds
#define ImageList_AddIcon(list, icon) ImageList_ReplaceIcon(list, -1, icon)
BOOL ImageList_Remove(HIMAGELIST list, int index);  // index -1 removes every image
#define ImageList_RemoveAll(list) ImageList_Remove(list, -1)
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);  // CLR_NONE: draw transparently
COLORREF ImageList_GetBkColor(HIMAGELIST list);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dst, int x, int y, UINT style);
// cx, cy 0: the image size. background CLR_DEFAULT: the list's colour; foreground: the blend
// colour of ILD_BLEND25/50 (CLR_DEFAULT: the selection colour).
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dst, int x, int y, int cx, int cy,
                      COLORREF background, COLORREF foreground, UINT style);
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);  // owned by the caller
#define ImageList_ExtractIcon(instance, list, index) ImageList_GetIcon(list, index, 0)

class QImage;

namespace tv::imagelist {

// For the rest of platform/ (drag images, controls): what a list holds. Each image is an
// ARGB32 premultiplied QImage of the list's size, transparent where the mask or alpha says so.
// A null image for a stale handle or an index out of range.
QImage ImageOf(HIMAGELIST list, int index);
bool IsImageList(HIMAGELIST list);
UINT FlagsOf(HIMAGELIST list);
// Builds a list from ready images (each scaled to cx x cy when it differs).
HIMAGELIST CreateFromImages(int cx, int cy, UINT flags, const std::vector<QImage>& images);

}  // namespace tv::imagelist
