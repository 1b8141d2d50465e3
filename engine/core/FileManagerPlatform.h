/*
 * Declares the concrete file manager, which picks its target by the handle: an open file, or the
 * memory buffer when the handle is null. Open creates the buffer, Read and Write advance one
 * shared position through it, and Close frees it. Handles opened on files keep working in the
 * meantime, since they share no position with the buffer.
 */
#pragma once
// The file manager on the C library's buffered files, the path resolver and crash-safe saving.
#include <cstdint>
#include <memory>

#include "engine/core/FileManager.h"

namespace Zelta {

class zeIFileManagerPlatform {
public:
    virtual ~zeIFileManagerPlatform() = default;
};

class zeFileManagerPlatform : public File::zeFileManager, public zeIFileManagerPlatform {
public:
    static constexpr std::size_t kMemoryBufferSize = 5000000;
    // Memory-mode reads and writes start no later than this byte.
    static constexpr std::size_t kMemoryLastPosition = 4999980;

    zeFileManagerPlatform() = default;
    ~zeFileManagerPlatform() override;

    std::int64_t Open(const std::wstring& path, zeFileHandle* handle, bool read, std::uint8_t** memory) override;
    std::size_t Read(zeFileHandle handle, void* buffer, std::size_t elementSize, std::size_t count) override;
    int Seek(zeFileHandle handle, std::int64_t offset, int origin) override;
    int ScanStrings(zeFileHandle handle, int count, std::span<const std::span<char>> words) override;
    std::size_t Write(zeFileHandle handle, const void* data, std::size_t size) override;
    int Close(zeFileHandle handle) override;
    void Discard(zeFileHandle handle) override;
    std::int64_t GetSize(zeFileHandle handle) override;
    std::int64_t Tell(zeFileHandle handle) override;
    zeFileHandle OpenBytes(std::vector<std::uint8_t> bytes, std::size_t position) override;
    bool Exists(const std::wstring& path) override;

    bool IsMemoryMode() const { return m_MemoryStart != nullptr; }

private:
    // A null handle means the buffer only while there is one; otherwise it is simply no file.
    bool InMemory(zeFileHandle handle) const { return !handle && m_MemoryStart; }

    // Being non-null is itself the memory mode, so there is no separate flag to keep in step.
    std::unique_ptr<std::uint8_t[]> m_MemoryStart;
    std::size_t m_MemoryPosition = 0;
};

}  // namespace Zelta
