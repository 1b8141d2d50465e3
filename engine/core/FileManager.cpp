/*
 * Serves disk files through heap-made zeFile handles, and one memory buffer through the null
 * handle. Open and OpenBytes give out a handle that the caller owns until Close or Discard deletes
 * it. Reads come from a C stream or from bytes held in the handle, while writes gather in the
 * handle and reach the target only in Close. ReadWholeFile is built on the virtual Open, Read and
 * Close, and shares with Open the members that hold the reason for a failure.
 */
#include "engine/core/FileManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/EngineError.h"
#include "engine/core/StatisticsManager.h"
#include "sys/os/FileIO.h"
#include "sys/os/Path.h"
#include "sys/os/Text.h"

namespace Zelta {

// A file opened for reading is a C file; one opened for writing collects its bytes and replaces
// the target through a temporary file at Close, so a crash mid-save keeps the old file. A file
// already read whole is read from its bytes (neither a C file nor writing).
struct zeFile {
    // Non-null only for a file read from disk, so testing it picks between the C stream and
    // `data`.
    std::FILE* file = nullptr;
    bool writing = false;
    sys::os::AtomicFileWriter writer;
    std::vector<std::uint8_t> data;
    // Offset into `data`; a C stream keeps its own. A seek may leave it past the end of `data`.
    std::size_t position = 0;
};

namespace {
// A written file may not grow past this, whatever a seek asks for.
constexpr std::size_t kMaxWrittenFile = std::size_t(1) << 30;

// Asks the descriptor instead of seeking to the end, so the stream's position stays where it was;
// -1 when fstat fails.
std::int64_t FileLength(std::FILE* file) {
    struct stat st {};
    if (::fstat(::fileno(file), &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}
}  // namespace

zeReadResult zeIFileManager::ReadWholeFile(const std::wstring& path, std::uint64_t maxBytes,
                                           std::vector<std::uint8_t>& bytes, const zeReadFailureTexts& texts) {
    bytes.clear();
    zeFileHandle handle = nullptr;
    // Held around Open alone, so that a refusal waits in m_HeldRefusal and can be joined to the
    // caller's text below.
    m_HoldRefusal = true;
    m_HeldRefusal.clear();
    const std::int64_t length = Open(path, &handle, true, nullptr);
    m_HoldRefusal = false;
    zeReadResult result = zeReadResult::Read;
    if (!handle) {
        // Open has already stored its reason in m_LastFailure, so this branch sets none. The
        // handle is tested before the length because a failed open and an empty file both give 0.
        result = zeReadResult::NotOpened;
    } else if (length <= 0) {
        result = zeReadResult::Empty;
        m_LastFailure = L"it is empty";
    } else if (static_cast<std::uint64_t>(length) > maxBytes) {
        // The length is above 0 here, so the cast to unsigned keeps its value. The limit itself is
        // allowed: with maxBytes 100, a file of 100 bytes is read and one of 101 is refused.
        result = zeReadResult::TooLong;
        m_LastFailure = L"it is too large";
    } else {
        bytes.resize(static_cast<std::size_t>(length));
        // Asks for one element as large as the file, so a short read gives 0 and not a partial
        // count.
        if (Read(handle, bytes.data(), bytes.size(), 1) != 1) {
            bytes.clear();
            result = zeReadResult::NotRead;
            m_LastFailure = L"it could not be read in full";
        }
    }
    if (handle) Close(handle);
    if (result == zeReadResult::Read) return result;
    std::wstring refusal = std::exchange(m_HeldRefusal, {});
    // The refusal goes out with the first text that is not empty and is then cleared, so a second
    // message does not repeat it.
    const auto show = [&refusal](const std::wstring& text) {
        if (text.empty()) return;
        ShowEngineError(refusal.empty() ? text : text + L"\n" + refusal);
        refusal.clear();
    };
    if (result == zeReadResult::NotOpened) show(texts.notOpened);
    const bool hadBytes = result == zeReadResult::TooLong || result == zeReadResult::NotRead;
    show(hadBytes ? texts.failed + texts.notRead : texts.failed);
    // Still set only when no text was shown to carry it.
    if (!refusal.empty()) ShowEngineError(refusal);
    return result;
}

namespace File {

int zeFileManager::zeFileStatistics::Render() { return DrawStatisticsHeader(L"File Statistics"); }

zeFileManager::zeFileManager() { m_Name = L"FileManager"; }

int zeFileManager::Init() {
    ::Zelta::Statistics::zeStatisticsManager::GetInstance()->AddStatistics(new zeFileStatistics());
    return 1;
}

int zeFileManager::LoadWorld() {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    return 1;
}

int zeFileManager::Reset() {
    Dispatch(ZE_EVENT_RESET);
    ClearEventManager();
    ReleaseEventEntries();
    return 1;
}

int zeFileManager::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    // The object must have been made with new and may not be touched once this returns. The
    // virtual destructor takes the derived platform part with it, and the event goes out first,
    // while the object is whole.
    delete this;
    return 1;
}

}  // namespace File

zeFileManagerPlatform::~zeFileManagerPlatform() = default;

// Memory mode is decided first and ignores both the path and `read`; the rest splits into reading
// and writing.
std::int64_t zeFileManagerPlatform::Open(const std::wstring& path, zeFileHandle* handle, bool read,
                                         std::uint8_t** memory) {
    if (memory) {
        // The non-throwing new turns a failed allocation into a null `*memory` and a result of 0.
        // Entering memory mode again frees the earlier buffer, so pointers into it die here.
        m_MemoryStart.reset(new (std::nothrow) std::uint8_t[kMemoryBufferSize]);
        m_MemoryPosition = 0;
        *memory = m_MemoryStart.get();
        if (handle) *handle = nullptr;
        return m_MemoryStart ? 1 : 0;
    }
    if (!handle) return 0;
    *handle = nullptr;
    const std::filesystem::path resolved = sys::os::ResolvePath(path);
    // Owned here until release hands it to the caller, so the early returns below free it.
    auto file = std::make_unique<zeFile>();
    if (read) {
        m_LastFailure.clear();
        sys::os::OpenedFile opened = sys::os::OpenRegularFile(resolved);
        if (opened.fd >= 0) file->file = ::fdopen(opened.fd, "rb");
        if (!file->file) {
            // fdopen takes over the descriptor only when it succeeds; after a failure it must be
            // closed here or it leaks.
            if (opened.fd >= 0) ::close(opened.fd);
            m_LastFailure = sys::os::Utf8ToWide(opened.reason);
            // Every road reading a named pipe or a device says so: a whole-file read in its caller's
            // message, any other here.
            if (m_HoldRefusal && opened.refusal == sys::os::ReadRefusal::NotRegular)
                m_HeldRefusal = sys::os::Utf8ToWide(opened.error);
            else
                sys::os::ReportIfNotRegular(opened);
            return 0;
        }
        *handle = file.release();
        return static_cast<std::int64_t>(opened.size);
    }
    m_LastSaveFailure.clear();
    // Opening the writer now lets a save fail before the caller has produced any bytes.
    if (!file->writer.Open(resolved)) {
        m_LastSaveFailure = sys::os::Utf8ToWide(sys::os::SaveFailureCause(file->writer.ErrorNumber()));
        return 0;
    }
    file->writing = true;
    *handle = file.release();
    return 0;
}

std::size_t zeFileManagerPlatform::Read(zeFileHandle handle, void* buffer, std::size_t elementSize, std::size_t count) {
    if (InMemory(handle)) {
        // Comparing with the room left, not with a sum, cannot overflow. At position 4999980 an
        // element of 20 bytes still fits and one of 21 is refused.
        if (!buffer || m_MemoryPosition > kMemoryLastPosition || elementSize > kMemoryBufferSize - m_MemoryPosition)
            return 0;
        std::memcpy(buffer, m_MemoryStart.get() + m_MemoryPosition, elementSize);
        m_MemoryPosition += elementSize;
        return 1;
    }
    if (!handle || !buffer || elementSize == 0) return 0;
    if (!handle->file) {
        // A file being written cannot be read back. A position at or past the end stops here,
        // before the subtraction below could wrap.
        if (handle->writing || handle->position >= handle->data.size()) return 0;
        // Only whole elements are copied: with 10 bytes left, elementSize 4 and count 5, `whole`
        // is 2, so 8 bytes are copied and 2 stay unread.
        const std::size_t whole = std::min(count, (handle->data.size() - handle->position) / elementSize);
        std::memcpy(buffer, handle->data.data() + handle->position, whole * elementSize);
        handle->position += whole * elementSize;
        return whole;
    }
    return std::fread(buffer, elementSize, count, handle->file);
}

int zeFileManagerPlatform::Seek(zeFileHandle handle, std::int64_t offset, int origin) {
    if (!handle) return -1;
    if (handle->file) {
        static constexpr int kOrigins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
        if (origin < 0 || origin > 2) return -1;
        return ::fseeko(handle->file, static_cast<off_t>(offset), kOrigins[origin]);
    }
    std::int64_t base = 0;
    switch (origin) {
        case 0: base = 0; break;
        case 1: base = static_cast<std::int64_t>(handle->position); break;
        case 2: base = static_cast<std::int64_t>(handle->data.size()); break;
        default: return -1;
    }
    const std::int64_t target = base + offset;
    // Standing past the end is allowed: with 10 bytes held, offset 100 from the end gives 110.
    // Read returns 0 there, and Write fills the gap.
    if (target < 0 || target > static_cast<std::int64_t>(kMaxWrittenFile)) return -1;
    handle->position = static_cast<std::size_t>(target);
    return 0;
}

// The result tells only whether there was a C stream: a count out of range reads nothing and still
// gives 1, as does reaching the end of the file early.
int zeFileManagerPlatform::ScanStrings(zeFileHandle handle, int count, std::span<const std::span<char>> words) {
    if (!handle || !handle->file) return 0;
    if (count < 1 || count > 12 || static_cast<std::size_t>(count) > words.size()) return 1;
    std::FILE* file = handle->file;
    for (int w = 0; w < count; ++w) {
        int c;
        do c = std::fgetc(file);
        while (c != EOF && std::isspace(c));
        if (c == EOF) break;
        const std::span<char> out = words[static_cast<std::size_t>(w)];
        // Characters that do not fit are still consumed, so the next word starts in the right
        // place: a buffer of 4 given "texture" keeps "tex" and its terminator.
        std::size_t length = 0;
        for (; c != EOF && !std::isspace(c); c = std::fgetc(file))
            if (length + 1 < out.size()) out[length++] = static_cast<char>(c);
        if (c != EOF) std::ungetc(c, file);
        if (!out.empty()) out[length] = '\0';
    }
    return 1;
}

std::size_t zeFileManagerPlatform::Write(zeFileHandle handle, const void* data, std::size_t size) {
    if (InMemory(handle)) {
        if (!data || m_MemoryPosition > kMemoryLastPosition || size > kMemoryBufferSize - m_MemoryPosition) return 0;
        std::memcpy(m_MemoryStart.get() + m_MemoryPosition, data, size);
        m_MemoryPosition += size;
        return 1;
    }
    if (!handle || !handle->writing || !data || size == 0) return 0;
    // The first test keeps the subtraction in the second from wrapping, and the subtraction avoids
    // an overflowing sum.
    if (handle->position > kMaxWrittenFile || size > kMaxWrittenFile - handle->position) return 0;
    const std::size_t end = handle->position + size;
    // Grows only when the write passes the end. With 100 bytes held, 4 bytes at 0 leave the size
    // at 100; 4 bytes at 110 make it 114, with bytes 100 to 109 zero.
    if (end > handle->data.size()) handle->data.resize(end);
    std::memcpy(handle->data.data() + handle->position, data, size);
    handle->position = end;
    return 1;
}

int zeFileManagerPlatform::Close(zeFileHandle handle) {
    if (InMemory(handle)) {
        // Dropping the buffer is what ends memory mode, and the pointer Open gave out dies with
        // it.
        m_MemoryStart.reset();
        m_MemoryPosition = 0;
        return 1;
    }
    if (!handle) return 0;
    // Takes ownership back, so each return below deletes the zeFile; the handle is dead even when
    // Close reports 0.
    std::unique_ptr<zeFile> file(handle);
    if (file->file) return std::fclose(file->file) == 0 ? 1 : 0;
    if (!file->writing) return 1;
    // Commit is reached only after Write succeeds, so a partly written temporary file does not
    // replace the target.
    if (file->writer.Write(file->data.data(), file->data.size()) && file->writer.Commit()) return 1;
    m_LastSaveFailure = sys::os::Utf8ToWide(sys::os::SaveFailureCause(file->writer.ErrorNumber()));
    return 0;
}

void zeFileManagerPlatform::Discard(zeFileHandle handle) {
    if (!handle) return;
    std::unique_ptr<zeFile> file(handle);
    if (file->file) std::fclose(file->file);
    file->writer.Discard();
}

std::int64_t zeFileManagerPlatform::GetSize(zeFileHandle handle) {
    if (InMemory(handle)) return static_cast<std::int64_t>(m_MemoryPosition);
    if (!handle) return -1;
    if (handle->file) return FileLength(handle->file);
    // For a file being written this is what has been gathered so far; a seek past the end does not
    // raise it until something is written.
    return static_cast<std::int64_t>(handle->data.size());
}

std::int64_t zeFileManagerPlatform::Tell(zeFileHandle handle) {
    if (InMemory(handle)) return static_cast<std::int64_t>(m_MemoryPosition);
    if (!handle) return -1;
    if (handle->file) return static_cast<std::int64_t>(::ftello(handle->file));
    return static_cast<std::int64_t>(handle->position);
}

zeFileHandle zeFileManagerPlatform::OpenBytes(std::vector<std::uint8_t> bytes, std::size_t position) {
    // A position equal to the size is accepted and gives a handle already at its end.
    if (position > bytes.size()) return nullptr;
    auto file = std::make_unique<zeFile>();
    file->data = std::move(bytes);
    file->position = position;
    return file.release();
}

bool zeFileManagerPlatform::Exists(const std::wstring& path) {
    // A question, not a read: a named pipe is not opened, and nothing is reported.
    const std::filesystem::path resolved = sys::os::ResolvePath(path);
    struct stat st {};
    // stat follows links, so a link to a regular file counts, while a folder does not. The file
    // must also be readable by this process.
    return ::stat(resolved.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(resolved.c_str(), R_OK) == 0;
}

}  // namespace Zelta
