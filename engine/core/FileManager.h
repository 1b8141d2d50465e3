#pragma once
// Every file the engine reads or writes goes through here: binary files by handle, text files
// word by word, and one in-memory "file" (memory mode). Paths are stored paths ("Media\x.vsh"),
// resolved under the start folder. Its platform part is zeFileManagerPlatform.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"

namespace Zelta {

// An open file; null is no file (and, in memory mode, the memory buffer).
struct zeFile;
using zeFileHandle = zeFile*;

// How a whole-file read ended.
enum class zeReadResult { Read, NotOpened, Empty, TooLong, NotRead };

// What a failed whole-file read shows through the error sink, in the loader's own words. An empty
// text is not shown, so a loader that reports nothing passes none.
struct zeReadFailureTexts {
    // Shown first when the file cannot be opened.
    std::wstring notOpened{};
    // Shown for every failure: not opened, empty, longer than the limit or not read whole.
    std::wstring failed{};
    // Added to `failed` when a file that has bytes is longer than the limit or not read whole.
    std::wstring notRead{};
};

class zeIFileManager {
public:
    virtual ~zeIFileManager() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual int Init() = 0;
    virtual int LoadWorld() = 0;
    virtual int Reset() = 0;
    virtual int Shutdown() = 0;
    // With `memory` set: enters memory mode (a 5,000,000-byte buffer whose start is stored
    // there), the handle becomes null and the result is 1. Otherwise opens the file for reading
    // (`read` true) or writing and returns its length (0 for a failed open, whose handle is
    // null, and for an empty or new file, whose handle is valid). A file opened for writing
    // replaces the old one only when it is closed.
    virtual std::int64_t Open(const std::wstring& path, zeFileHandle* handle, bool read, std::uint8_t** memory) = 0;
    // Whole elements read. In memory mode (null handle) one element is copied: 1 or 0.
    virtual std::size_t Read(zeFileHandle handle, void* buffer, std::size_t elementSize, std::size_t count) = 0;
    // origin 0 start, 1 current, 2 end; 0 on success.
    virtual int Seek(zeFileHandle handle, std::int64_t offset, int origin) = 0;
    // Reads `count` (1 to 12) blank-separated words into the buffers, each cut to fit its
    // buffer and terminated; words that are not there leave their buffers untouched.
    virtual int ScanStrings(zeFileHandle handle, int count, std::span<const std::span<char>> words) = 0;
    // One element of `size` bytes: 1 when written, 0 when not (or dropped in memory mode).
    virtual std::size_t Write(zeFileHandle handle, const void* data, std::size_t size) = 0;
    // Closes the file (putting a written file in place); in memory mode ends it.
    virtual int Close(zeFileHandle handle) = 0;
    // Closes a file opened for writing without replacing its target: what a failed save calls,
    // so the old file stays and no temporary file is left. A read handle is just closed.
    virtual void Discard(zeFileHandle handle) = 0;
    // The file's length; in memory mode the bytes written so far; -1 without a file.
    virtual std::int64_t GetSize(zeFileHandle handle) = 0;
    // The handle's position from the file's start; -1 without a file.
    virtual std::int64_t Tell(zeFileHandle handle) = 0;
    // A read handle over a file already read whole, standing at `position`: Read, Seek, Tell,
    // GetSize and Close treat it as the file, so a reader that takes a handle needs no second
    // open of a file whose bytes are in memory. Null when `position` is past the end.
    virtual zeFileHandle OpenBytes(std::vector<std::uint8_t> bytes, std::size_t position) = 0;
    virtual bool Exists(const std::wstring& path) = 0;

    // The one read of a whole file: opens it, checks its length against `maxBytes` (the caller's
    // limit for its kind of file), reads it and closes it. Anything but Read leaves `bytes` empty
    // and shows `texts`. A named pipe or a device where the file was expected is named in the first
    // of those messages, or alone when the caller shows none: one message either way.
    zeReadResult ReadWholeFile(const std::wstring& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes,
                               const zeReadFailureTexts& texts = {});

    // Why the last failed open or whole-file read failed, as a message about the file ends: "it is
    // a named pipe", "it is empty". Empty when nothing said why.
    const std::wstring& LastFailure() const { return m_LastFailure; }
    // Why the last save failed ("the disk is full", "a folder is in the way"), kept apart from the
    // reads, so that a read made during a save never lends the save its reason. A file opened for
    // writing starts it afresh; ForgetSaveFailure starts it before a save that may fail first.
    const std::wstring& LastSaveFailure() const { return m_LastSaveFailure; }
    void ForgetSaveFailure() { m_LastSaveFailure.clear(); }

protected:
    std::wstring m_LastFailure;
    std::wstring m_LastSaveFailure;
    // While set, an open for reading that finds no regular file keeps its message in
    // m_HeldRefusal for the caller to show, rather than showing it.
    bool m_HoldRefusal = false;
    std::wstring m_HeldRefusal;
};

class zeFileManagerPlatform;

namespace File {

class zeFileManager : public zeIFileManager,
                      public zeProcess,
                      public zeEventManager,
                      public zeSingleton<zeFileManager, zeFileManagerPlatform> {
public:
    class zeFileStatistics : public zeIStatistics {
    public:
        int Reset() override { return 1; }
        int Render() override;
    };

    const std::wstring& GetName() const override { return m_Name; }
    int Init() override;
    int LoadWorld() override;
    int Reset() override;
    int Shutdown() override;

protected:
    zeFileManager();
};

}  // namespace File
}  // namespace Zelta

#include "engine/core/FileManagerPlatform.h"
