#pragma once
// Whole-file reading and crash-safe saving. A save writes a temporary file beside the target and
// renames it over the target only once it is complete, so a failed or interrupted save never
// destroys the old file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace sys::os {

// Why a file cannot be read.
enum class ReadRefusal { None, Missing, NotPermitted, Folder, NotRegular, Failed };

// A file opened for reading, or why not.
struct OpenedFile {
    int fd = -1;  // reads as usual (blocking); -1 when refused
    std::uint64_t size = 0;
    ReadRefusal refusal = ReadRefusal::None;
    std::string error;   // names the file and the cause: "cannot read "x": it is a named pipe, ..."
    std::string reason;  // the cause alone, for a message about the file: "it is a named pipe"
};

// The one opening of a file for reading: without blocking (a named pipe never waits for a writer),
// one fstat, and only a regular file is kept.
OpenedFile OpenRegularFile(const std::filesystem::path& path);
// Shows a refusal through the error sink when something is there that no reader expects (a named
// pipe, a device, a socket): the caller's own message may say only that the file was not read.
void ReportIfNotRegular(const OpenedFile& opened);
// Reads exactly `bytes.size()` bytes from the descriptor; false when it ends or fails first.
bool ReadFully(int fd, std::span<std::uint8_t> bytes);

// Reads the whole file. Fails (false, `error` says why) when it cannot be opened or read, or is
// larger than maxBytes. Anything but a regular file (a folder, a named pipe, a device) is refused
// without waiting on it, and that refusal is also reported through the error sink.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::string* error = nullptr,
                   std::uint64_t maxBytes = std::uint64_t(1) << 32);

// Writes the bytes to a temporary file beside `path`, flushes it to disk and renames it over
// `path`. On failure the old file is untouched and no temporary file is left. A symbolic link is
// followed: its target is replaced and the link stays. A replaced file keeps its permission bits,
// and its owner and group where the process may set them. A file with other hard links is written
// in place once the complete temporary copy is on disk, so that every name keeps the saved file.
bool SaveFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    std::string* error = nullptr);

// A file being written in pieces; Commit() puts it in place, destruction without Commit()
// throws the partial file away. The temporary file is named "<target>.tmp.XXXXXX" and locked while
// its writer lives; Open() removes unlocked ones of the same target, which a save that was killed
// left behind.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool Open(const std::filesystem::path& target);
    bool IsOpen() const { return fd_ >= 0; }
    bool Write(const void* data, size_t size);
    bool Commit();
    void Discard();
    const std::string& Error() const { return error_; }
    // The errno of the step that failed (0 when none did or the cause was no system error).
    int ErrorNumber() const { return errno_; }
    const std::filesystem::path& Target() const { return target_; }
    // The file that Commit() replaces: the target, or where its symbolic links lead.
    const std::filesystem::path& Destination() const { return destination_; }
    const std::filesystem::path& TemporaryPath() const { return temp_; }

private:
    void Fail(const char* what, const std::filesystem::path& path);

    int fd_ = -1;
    std::filesystem::path target_;
    std::filesystem::path destination_;
    std::filesystem::path temp_;
    std::string error_;
    int errno_ = 0;
};

// The cause of a failed save in a user's words: "the disk is full", "a folder is in the way"...
std::string SaveFailureCause(int errorNumber);

}  // namespace sys::os
