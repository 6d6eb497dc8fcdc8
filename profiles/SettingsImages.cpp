#include "profiles/SettingsImages.h"

#include <cstring>

namespace {

bool RangeInRecord(std::size_t offset, std::size_t size) {
  return offset <= SETTINGS_IMAGE_SIZE && size <= SETTINGS_IMAGE_SIZE - offset;
}

}  // namespace

std::recursive_mutex& SettingsImagesLock() {
  static std::recursive_mutex lock;
  return lock;
}

constinit SharedSettingsImage g_Settings;
constinit SharedSettingsImage g_SettingsDefault;
constinit SharedSettingsImage g_SettingsIncoming;
constinit SharedSettingsImage g_SettingsLoaded;
constinit SharedSettingsImage g_SettingsSaved;

void SharedSettingsImage::Snapshot(SettingsImage& out) const {
  std::scoped_lock lock(SettingsImagesLock());
  std::memcpy(&out, &m_rec, sizeof(m_rec));
}

std::unique_ptr<SettingsImage> SharedSettingsImage::Snapshot() const {
  auto copy = std::make_unique<SettingsImage>();
  Snapshot(*copy);
  return copy;
}

void SharedSettingsImage::Store(const SettingsImage& rec) {
  std::scoped_lock lock(SettingsImagesLock());
  if (&rec != &m_rec) std::memcpy(&m_rec, &rec, sizeof(m_rec));
}

void SharedSettingsImage::CopyFrom(const SharedSettingsImage& src) {
  if (&src == this) return;
  std::scoped_lock lock(SettingsImagesLock());
  std::memcpy(&m_rec, &src.m_rec, sizeof(m_rec));
}

BOOL SharedSettingsImage::Read(std::size_t offset, void* out, std::size_t size) const {
  if (!RangeInRecord(offset, size) || (out == nullptr && size != 0)) return FALSE;
  std::scoped_lock lock(SettingsImagesLock());
  if (size != 0) std::memcpy(out, reinterpret_cast<const BYTE*>(&m_rec) + offset, size);
  return TRUE;
}

BOOL SharedSettingsImage::Write(std::size_t offset, const void* data, std::size_t size) {
  if (!RangeInRecord(offset, size) || (data == nullptr && size != 0)) return FALSE;
  std::scoped_lock lock(SettingsImagesLock());
  // memmove: the data may come from this very record.
  if (size != 0) std::memmove(reinterpret_cast<BYTE*>(&m_rec) + offset, data, size);
  return TRUE;
}

BOOL SharedSettingsImage::CopyRangeFrom(const SharedSettingsImage& src, std::size_t offset,
                                        std::size_t size) {
  if (!RangeInRecord(offset, size)) return FALSE;
  if (&src == this || size == 0) return TRUE;
  std::scoped_lock lock(SettingsImagesLock());
  std::memcpy(reinterpret_cast<BYTE*>(&m_rec) + offset,
              reinterpret_cast<const BYTE*>(&src.m_rec) + offset, size);
  return TRUE;
}

BOOL IsSettingsChanged(const SharedSettingsImage& loaded, const SharedSettingsImage& working) {
  std::scoped_lock lock(SettingsImagesLock());
  return IsSettingsChanged(loaded.m_rec, working.m_rec);
}

BOOL AreKeyColorsDifferent(const SharedSettingsImage& a, const SharedSettingsImage& b) {
  std::scoped_lock lock(SettingsImagesLock());
  return AreKeyColorsDifferent(a.m_rec, b.m_rec);
}
