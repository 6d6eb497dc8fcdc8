// Where every key sits on every keyboard picture of the program, and which key of the keyboard
// each place shows.
//
// One table per picture: the key pictures of the key-assignment and COLOR pages (one per picture
// code, 1010 x 327), the key-combination picker (614 x 199) and the on-screen keyboard. Each key
// of a picture has its rectangle, its slot in the picture's own order (the order of the legend
// table that names it) and the device key it shows. The pictures are drawn from these tables and
// every hit test runs over them, so what a person sees and what a click selects always agree;
// a hit test answers with the device key, never with the picture's own order.
//
// Pure data and lookups: no platform calls, safe on any thread.
#pragma once

#include <span>

// A key's rectangle in picture pixels; a rectangle without width or height means "no key".
struct KeyRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  constexpr bool IsEmpty() const { return width <= 0 || height <= 0; }
  // Half-open: a point on the right or bottom edge belongs to the neighbour.
  constexpr bool Contains(int px, int py) const {
    return !IsEmpty() && px >= x && px < x + width && py >= y && py < y + height;
  }
  constexpr bool Intersects(const KeyRect& o) const {
    return !IsEmpty() && !o.IsEmpty() && x < o.x + o.width && o.x < x + width && y < o.y + o.height &&
           o.y < y + height;
  }
  constexpr int CentreX() const { return x + width / 2; }
  constexpr int CentreY() const { return y + height / 2; }
  constexpr bool operator==(const KeyRect&) const = default;
};

// The on-screen keyboard's mouse entries stand for no key of the keyboard.
inline constexpr int kNoDeviceKey = -1;

struct PictureKey {
  int nSlot;       // place in the picture's own order (its legend table's index)
  int nDeviceKey;  // the key of the keyboard it shows (device key order), or kNoDeviceKey
  KeyRect rc;
};

enum class KeyPicture {
  FullUs,       // picture codes 0 and 2 (and any unknown code)
  FullUk,       // picture code 1
  Compact84,    // picture codes 3 and 5
  Compact85,    // picture code 4
  Compact86,    // picture code 6
  Compact87,    // picture code 7
  Combination,  // the key-combination picker
  OnScreen,     // the on-screen keyboard (slots in picker order, mouse entries included)
};

// The order a picture's slots count in, to pick the legend table that names them.
enum class KeySlotOrder { Device, Compact84, Compact86, Picker };

struct KeyPictureLayout {
  KeyPicture picture;
  int nWidth;
  int nHeight;
  unsigned nImageId;  // the PNG of the picture; the on-screen keyboard: its background
  KeySlotOrder order;
  std::span<const PictureKey> keys;  // in slot order
  // Where the picture draws the knob; empty when it shows none. The knob can be picked only
  // where the table also lists it as device key 105 (not on the key-combination picker).
  KeyRect knob;
};

inline constexpr int kPictureCodeCount = 8;

// Picture code 0..7 of the main window (layout x key-count variant) -> its key picture for the
// key-assignment and COLOR pages; an unknown code gets the full-size US picture.
KeyPicture PagePictureOf(int nPictureCode);
const KeyPictureLayout& PagePictureLayout(int nPictureCode);
const KeyPictureLayout& LayoutOf(KeyPicture picture);

// The rectangle of a device key on the picture; empty when the picture does not show it.
KeyRect DeviceKeyRect(const KeyPictureLayout& layout, int nDeviceKey);
// The key under a point, or nullptr.
const PictureKey* HitTestKey(const KeyPictureLayout& layout, int x, int y);
// The device key under a point (its rectangle into *pRect when given), or -1.
int HitTestDeviceKey(const KeyPictureLayout& layout, int x, int y, KeyRect* pRect = nullptr);
// Between the picture's own order and the device order; -1 where the picture has no such key.
int SlotToDeviceKey(const KeyPictureLayout& layout, int nSlot);
int DeviceKeyToSlot(const KeyPictureLayout& layout, int nDeviceKey);
