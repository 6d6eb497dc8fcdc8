#include "platform/win32/kernel/GlobalMemory.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

struct Block {
  std::vector<BYTE> bytes;
  bool fixed = false;
  int locks = 0;
};

std::mutex& BlocksMutex() {
  static std::mutex m;
  return m;
}
// Handle -> block. A fixed block's handle is its data pointer, as on Windows.
std::unordered_map<const void*, Block*>& Blocks() {
  static auto* blocks = new std::unordered_map<const void*, Block*>();
  return *blocks;
}

Block* Find(HGLOBAL handle) {
  auto& blocks = Blocks();
  auto it = blocks.find(handle);
  return it == blocks.end() ? nullptr : it->second;
}

HGLOBAL HandleOf(Block* block) {
  // Fixed blocks always have at least one byte so that their data pointer is unique.
  return block->fixed ? static_cast<HGLOBAL>(block->bytes.data()) : static_cast<HGLOBAL>(block);
}

constexpr SIZE_T kMaxBlock = SIZE_T{1} << 31;

class HGlobalStream final : public IStream {
 public:
  HGlobalStream(HGLOBAL memory, bool deleteOnRelease) : m_memory(memory), m_deleteOnRelease(deleteOnRelease) {}

  HRESULT QueryInterface(REFIID, void** out) override {
    if (!out) return E_INVALIDARG;
    *out = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) {
      if (m_deleteOnRelease) GlobalFree(m_memory);
      delete this;
    }
    return left;
  }

  HRESULT Read(void* buffer, ULONG bytes, ULONG* read) override {
    if (read) *read = 0;
    if (!buffer && bytes) return STG_E_INVALIDPOINTER;
    std::lock_guard lock(BlocksMutex());
    Block* block = Find(m_memory);
    if (!block) return E_FAIL;
    const SIZE_T size = block->bytes.size() - (block->fixed ? 1 : 0);
    const SIZE_T available = m_position < size ? size - m_position : 0;
    const SIZE_T n = std::min<SIZE_T>(bytes, available);
    if (n) std::memcpy(buffer, block->bytes.data() + m_position, n);
    m_position += n;
    if (read) *read = static_cast<ULONG>(n);
    return n < bytes ? S_FALSE : S_OK;
  }

  HRESULT Write(const void* buffer, ULONG bytes, ULONG* written) override {
    if (written) *written = 0;
    if (!buffer && bytes) return STG_E_INVALIDPOINTER;
    std::lock_guard lock(BlocksMutex());
    Block* block = Find(m_memory);
    if (!block) return E_FAIL;
    const SIZE_T size = block->bytes.size() - (block->fixed ? 1 : 0);
    const SIZE_T end = m_position + bytes;
    if (end > size) {
      if (block->fixed || end > kMaxBlock) return STG_E_MEDIUMFULL;
      block->bytes.resize(end, 0);
    }
    if (bytes) std::memcpy(block->bytes.data() + m_position, buffer, bytes);
    m_position = end;
    if (written) *written = bytes;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    std::lock_guard lock(BlocksMutex());
    Block* block = Find(m_memory);
    if (!block) return E_FAIL;
    const LONGLONG size = static_cast<LONGLONG>(block->bytes.size()) - (block->fixed ? 1 : 0);
    LONGLONG base = 0;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(m_position); break;
      case STREAM_SEEK_END: base = size; break;
      default: return STG_E_INVALIDFUNCTION;
    }
    const LONGLONG target = base + move.QuadPart;
    if (target < 0) return STG_E_INVALIDFUNCTION;
    m_position = static_cast<SIZE_T>(target);
    if (position) position->QuadPart = static_cast<ULONGLONG>(target);
    return S_OK;
  }

  HRESULT SetSize(ULARGE_INTEGER size) override {
    std::lock_guard lock(BlocksMutex());
    Block* block = Find(m_memory);
    if (!block || block->fixed) return E_FAIL;
    if (size.QuadPart > kMaxBlock) return STG_E_MEDIUMFULL;
    block->bytes.resize(static_cast<size_t>(size.QuadPart), 0);
    return S_OK;
  }

  HRESULT Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    std::lock_guard lock(BlocksMutex());
    Block* block = Find(m_memory);
    if (!block) return E_FAIL;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = block->bytes.size() - (block->fixed ? 1 : 0);
    return S_OK;
  }

  HGLOBAL memory() const { return m_memory; }

 private:
  ~HGlobalStream() = default;
  HGLOBAL m_memory;
  bool m_deleteOnRelease;
  std::atomic<ULONG> m_refs{1};
  SIZE_T m_position = 0;
};

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  if (bytes > kMaxBlock) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* block = new (std::nothrow) Block();
  if (!block) return nullptr;
  block->fixed = !(flags & GMEM_MOVEABLE);
  try {
    block->bytes.assign(bytes + (block->fixed ? 1 : 0), 0);  // zeroed whatever GMEM_ZEROINIT says
  } catch (const std::bad_alloc&) {
    delete block;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard lock(BlocksMutex());
  HGLOBAL handle = HandleOf(block);
  Blocks()[handle] = block;
  return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT) {
  std::lock_guard lock(BlocksMutex());
  Block* block = Find(memory);
  if (!block || block->fixed || bytes > kMaxBlock) return nullptr;  // fixed blocks cannot move
  block->bytes.resize(bytes, 0);
  return memory;
}

LPVOID GlobalLock(HGLOBAL memory) {
  std::lock_guard lock(BlocksMutex());
  Block* block = Find(memory);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!block->fixed) ++block->locks;
  return block->bytes.empty() ? nullptr : block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) {
  std::lock_guard lock(BlocksMutex());
  Block* block = Find(memory);
  if (!block) return FALSE;
  if (block->locks > 0) --block->locks;
  return block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  if (!memory) return nullptr;
  std::lock_guard lock(BlocksMutex());
  Block* block = Find(memory);
  if (!block) return memory;
  Blocks().erase(memory);
  delete block;
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL memory) {
  std::lock_guard lock(BlocksMutex());
  Block* block = Find(memory);
  if (!block) return 0;
  return block->bytes.size() - (block->fixed ? 1 : 0);
}

HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, LPSTREAM* stream) {
  if (!stream) return E_INVALIDARG;
  *stream = nullptr;
  if (!memory) {
    memory = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (!memory) return E_OUTOFMEMORY;
  } else {
    std::lock_guard lock(BlocksMutex());
    if (!Find(memory)) return E_INVALIDARG;
  }
  *stream = new HGlobalStream(memory, deleteOnRelease != FALSE);
  return S_OK;
}

HRESULT GetHGlobalFromStream(LPSTREAM stream, HGLOBAL* memory) {
  auto* s = dynamic_cast<HGlobalStream*>(stream);
  if (!s || !memory) return E_INVALIDARG;
  *memory = s->memory();
  return S_OK;
}

IStream* SHCreateMemStream(const BYTE* data, UINT bytes) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return nullptr;
  if (bytes && data) {
    std::memcpy(GlobalLock(memory), data, bytes);
    GlobalUnlock(memory);
  }
  IStream* stream = nullptr;
  CreateStreamOnHGlobal(memory, TRUE, &stream);
  return stream;
}
