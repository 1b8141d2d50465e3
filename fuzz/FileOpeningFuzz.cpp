// The file-opening layer from any file content: the first byte picks a size limit, the rest is the
// file. A file within the limit reads back byte for byte on every road (the whole-file reads, the
// file manager's handle read in pieces with its seeks, and a handle over bytes already read); a
// larger one is refused. Words scanned from the file fit their buffers and are terminated.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/core/FileManager.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/FileIO.h"

namespace {

class SilentSink final : public sys::os::IErrorSink {
public:
    sys::os::MessageResult Show(const sys::os::Message&) override { return sys::os::MessageResult::Ok; }
};

// Reads the handle in pieces of `step` bytes from where it stands (`from`), checking Tell as it goes.
std::vector<std::uint8_t> ReadInPieces(Zelta::zeIFileManager& files, Zelta::zeFileHandle handle, std::size_t step,
                                       std::size_t from) {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> piece(step);
    for (;;) {
        const std::size_t n = files.Read(handle, piece.data(), 1, piece.size());
        if (n > piece.size()) __builtin_trap();
        out.insert(out.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n));
        if (files.Tell(handle) != static_cast<std::int64_t>(from + out.size())) __builtin_trap();
        if (n < piece.size()) return out;
    }
}

void CheckHandle(Zelta::zeIFileManager& files, Zelta::zeFileHandle handle, std::span<const std::uint8_t> file,
                 std::size_t step) {
    if (!handle) __builtin_trap();
    if (files.GetSize(handle) != static_cast<std::int64_t>(file.size())) __builtin_trap();
    if (!std::ranges::equal(ReadInPieces(files, handle, step, 0), file)) __builtin_trap();
    // Back to a place inside and read on from there.
    const std::size_t middle = file.size() / 2;
    if (files.Seek(handle, static_cast<std::int64_t>(middle), 0) != 0) __builtin_trap();
    if (!std::ranges::equal(ReadInPieces(files, handle, step, middle), file.subspan(middle))) __builtin_trap();
    files.Close(handle);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static SilentSink sink;
    static sys::os::ScopedErrorSink silenced(sink);
    static const int fd = ::memfd_create("zelta_fuzz_file", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    static const std::wstring widePath(path.begin(), path.end());
    if (fd < 0 || size == 0) return 0;
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    const std::uint64_t limit = data[0] & 0x80 ? std::uint64_t(1) << 32 : data[0];
    const std::size_t step = 1 + (data[0] & 0x0f);
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, file.data(), file.size(), 0) != static_cast<ssize_t>(file.size()))
        return 0;

    std::vector<std::uint8_t> bytes;
    const bool read = sys::os::ReadWholeFile(path, bytes, nullptr, limit);
    if (read != (file.size() <= limit) || (read && !std::ranges::equal(bytes, file))) __builtin_trap();

    Zelta::zeIFileManager& files = *Zelta::File::zeFileManager::GetInstance();
    const Zelta::zeReadResult whole = files.ReadWholeFile(widePath, limit, bytes);
    const Zelta::zeReadResult expected = file.empty()          ? Zelta::zeReadResult::Empty
                                         : file.size() > limit ? Zelta::zeReadResult::TooLong
                                                               : Zelta::zeReadResult::Read;
    if (whole != expected || (whole == Zelta::zeReadResult::Read && !std::ranges::equal(bytes, file))) __builtin_trap();

    Zelta::zeFileHandle handle = nullptr;
    if (files.Open(widePath, &handle, true, nullptr) != static_cast<std::int64_t>(file.size())) __builtin_trap();
    CheckHandle(files, handle, file, step);
    CheckHandle(files, files.OpenBytes({file.begin(), file.end()}, 0), file, step);

    // Words of at most seven characters and the terminator, twelve at a time, to the end.
    handle = nullptr;
    files.Open(widePath, &handle, true, nullptr);
    std::array<std::array<char, 8>, 12> storage{};
    std::array<std::span<char>, 12> words;
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = storage[i];
    for (std::size_t pass = 0; pass <= file.size() / 2 + 1; ++pass) {
        for (auto& word : storage) word.fill('\x7f');
        files.ScanStrings(handle, 12, words);
        // A word left untouched keeps its filling; one written holds its terminator.
        const auto untouched = [](const auto& word) { return std::ranges::count(word, '\x7f') == 8; };
        for (const auto& word : storage)
            if (!untouched(word) && std::ranges::find(word, '\0') == word.end()) __builtin_trap();
        if (std::ranges::all_of(storage, untouched)) break;
    }
    files.Close(handle);
    return 0;
}
