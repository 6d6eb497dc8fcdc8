// The five process-wide settings images and the one lock that guards them.
//
// The UI thread and the device workers (profile writer, read-back, colour upload) all copy
// and patch these records. Every access goes through a SharedSettingsImage member, and all
// five share a single lock, so a whole-record copy between two images, a snapshot, or a patch
// of a field is never torn by another thread.
//
//   g_Settings          working record: what the pages show and edit
//   g_SettingsDefault   factory default, built once (BuildDefaultSettings)
//   g_SettingsIncoming  the profile file being applied to the keyboard
//   g_SettingsLoaded    the current profile file as on disk (for the changed-data test)
//   g_SettingsSaved     the record as last written or synchronised
//
// The lock is recursive: a Patch or Inspect callback may itself copy between images. It must
// not block on anything else (a device exchange, a window) while it holds the lock.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

#include "protocol/SettingsImage.h"

// The lock shared by the five images.
std::recursive_mutex& SettingsImagesLock();

class SharedSettingsImage {
 public:
  constexpr SharedSettingsImage() = default;
  SharedSettingsImage(const SharedSettingsImage&) = delete;
  SharedSettingsImage& operator=(const SharedSettingsImage&) = delete;

  // Whole-record copies.
  void Snapshot(SettingsImage& out) const;
  std::unique_ptr<SettingsImage> Snapshot() const;
  void Store(const SettingsImage& rec);
  void CopyFrom(const SharedSettingsImage& src);

  // Byte ranges [offset, offset + size) of the record, for the regions that move as blocks
  // (settings head, remap region, macro area). A range that does not lie inside the record
  // copies nothing and gives FALSE.
  BOOL Read(std::size_t offset, void* out, std::size_t size) const;
  BOOL Write(std::size_t offset, const void* data, std::size_t size);
  BOOL CopyRangeFrom(const SharedSettingsImage& src, std::size_t offset, std::size_t size);

  // Runs f(SettingsImage&) under the lock, to patch fields in place; returns what f returns.
  template <class F>
  decltype(auto) Patch(F&& f) {
    std::scoped_lock lock(SettingsImagesLock());
    return f(m_rec);
  }

  // Runs f(const SettingsImage&) under the lock, to read fields; returns what f returns.
  template <class F>
  decltype(auto) Inspect(F&& f) const {
    std::scoped_lock lock(SettingsImagesLock());
    return f(static_cast<const SettingsImage&>(m_rec));
  }

 private:
  friend BOOL IsSettingsChanged(const SharedSettingsImage&, const SharedSettingsImage&);
  friend BOOL AreKeyColorsDifferent(const SharedSettingsImage&, const SharedSettingsImage&);

  SettingsImage m_rec{};
};

extern SharedSettingsImage g_Settings;
extern SharedSettingsImage g_SettingsDefault;
extern SharedSettingsImage g_SettingsIncoming;
extern SharedSettingsImage g_SettingsLoaded;
extern SharedSettingsImage g_SettingsSaved;

// The changed-data test over two images, under the lock (IsSettingsChanged of SettingsImage.h).
BOOL IsSettingsChanged(const SharedSettingsImage& loaded, const SharedSettingsImage& working);

// The colour-compare rule over two images, under the lock.
BOOL AreKeyColorsDifferent(const SharedSettingsImage& a, const SharedSettingsImage& b);
