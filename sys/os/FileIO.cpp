#include "sys/os/FileIO.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sys/os/ErrorSink.h"
#include "sys/os/Text.h"

namespace sys::os {
namespace {
void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}
std::string Errno(const std::string& what, const std::filesystem::path& path) {
    return what + " \"" + path.string() + "\": " + std::strerror(errno);
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Where a chain of symbolic links ends; the path itself when it is no link. The end need not
// exist yet: a link to a missing file names where the file is to be made.
bool FollowLinks(const std::filesystem::path& path, std::filesystem::path& out, std::string& error) {
    namespace fs = std::filesystem;
    fs::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec))) {
            out = current;
            return true;
        }
        const fs::path link = fs::read_symlink(current, ec);
        if (ec) {
            error = "cannot follow the link \"" + current.string() + "\": " + ec.message();
            return false;
        }
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    error = "too many levels of symbolic links at \"" + path.string() + "\"";
    return false;
}

// The temporary files of one target: "<name>.tmp." and the six characters mkstemp chose.
bool IsTemporaryOf(const std::string& candidate, const std::string& name) {
    const std::string prefix = name + ".tmp.";
    if (candidate.size() != prefix.size() + 6 || candidate.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < candidate.size(); ++i) {
        const char c = candidate[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Removes temporary files of `destination` that no writer holds any more. A live writer keeps
// its file locked (in this process or another), so only those of a save that died are taken.
void RemoveStaleTemporaries(const std::filesystem::path& destination) {
    namespace fs = std::filesystem;
    const fs::path folder = destination.has_parent_path() ? destination.parent_path() : fs::path(".");
    const std::string name = destination.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!IsTemporaryOf(it->path().filename().string(), name)) continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(it->path().c_str());
        ::close(fd);
    }
}

// Writes the whole of `from` over `to` in place, keeping `to`'s inode (and so its other hard
// links); false when any step fails, which may leave `to` part written.
bool CopyInPlace(const std::filesystem::path& from, const std::filesystem::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    bool ok = in >= 0 && out >= 0;
    off_t total = 0;
    std::vector<char> buffer(1 << 16);
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            if (ok) done += w;
        }
        total += n;
    }
    ok = ok && ::ftruncate(out, total) == 0 && ::fsync(out) == 0;
    if (in >= 0) ::close(in);
    if (out >= 0 && ::close(out) != 0) ok = false;
    return ok;
}

// Makes a rename inside `folder` durable. Best effort: the rename has happened either way.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

OpenedFile OpenRegularFile(const std::filesystem::path& path) {
    OpenedFile opened;
    const auto refuse = [&](ReadRefusal why, std::string reason, std::string error) {
        opened.refusal = why;
        opened.reason = std::move(reason);
        opened.error = std::move(error);
        if (opened.fd >= 0) ::close(opened.fd);
        opened.fd = -1;
        return opened;
    };
    const auto notRegular = [&](mode_t mode) {
        const std::string reason = std::string("it is ") + KindOf(mode);
        return refuse(S_ISDIR(mode) ? ReadRefusal::Folder : ReadRefusal::NotRegular, reason,
                      "cannot read \"" + path.string() + "\": " + reason + ", not a regular file");
    };
    // Non-blocking, so that opening a named pipe does not wait for a writer; the kind of file is
    // checked before anything is read.
    opened.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (opened.fd < 0) {
        const int cause = errno;
        // A folder that may not be opened is still named as a folder.
        if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return notRegular(st.st_mode);
        errno = cause;
        if (cause == ENOENT || cause == ENOTDIR)
            return refuse(ReadRefusal::Missing, "it does not exist", Errno("cannot open", path));
        if (cause == EACCES || cause == EPERM)
            return refuse(ReadRefusal::NotPermitted, "it is not readable (permission denied)",
                          Errno("cannot open", path));
        return refuse(ReadRefusal::Failed, std::string("it cannot be read (") + std::strerror(cause) + ")",
                      Errno("cannot open", path));
    }
    if (::fstat(opened.fd, &st) != 0)
        return refuse(ReadRefusal::Failed, std::string("it cannot be read (") + std::strerror(errno) + ")",
                      Errno("cannot read", path));
    if (!S_ISREG(st.st_mode)) return notRegular(st.st_mode);
    // A regular file reads as usual from here on.
    if (const int flags = ::fcntl(opened.fd, F_GETFL); flags != -1) ::fcntl(opened.fd, F_SETFL, flags & ~O_NONBLOCK);
    opened.size = static_cast<std::uint64_t>(st.st_size);
    return opened;
}

void ReportIfNotRegular(const OpenedFile& opened) {
    if (opened.refusal == ReadRefusal::NotRegular) ShowError(Utf8ToWide(opened.error), L"Zelta Error");
}

bool ReadFully(int fd, std::span<std::uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::string* error,
                   std::uint64_t maxBytes) {
    const OpenedFile opened = OpenRegularFile(path);
    if (opened.fd < 0) {
        SetError(error, opened.error);
        if (opened.refusal == ReadRefusal::Folder || opened.refusal == ReadRefusal::NotRegular)
            ShowError(Utf8ToWide(opened.error), L"Zelta Error");
        return false;
    }
    const int fd = opened.fd;
    const std::uint64_t size = opened.size;
    if (size > maxBytes) {
        SetError(error, "file too large \"" + path.string() + "\"");
        ::close(fd);
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
    const bool whole = ReadFully(fd, bytes);
    ::close(fd);
    if (!whole) {
        SetError(error, "short read \"" + path.string() + "\"");
        return false;
    }
    out = std::move(bytes);
    return true;
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Fail(const char* what, const std::filesystem::path& path) {
    errno_ = errno;
    error_ = Errno(what, path);
}

bool AtomicFileWriter::Open(const std::filesystem::path& target) {
    Discard();
    error_.clear();
    errno_ = 0;
    target_ = target;
    destination_.clear();
    if (!FollowLinks(target, destination_, error_)) return false;
    RemoveStaleTemporaries(destination_);
    std::string pattern = destination_.string() + ".tmp.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        Fail("cannot create a temporary file for", target);
        return false;
    }
    temp_ = name.data();
    // Held until the file is renamed or thrown away: the mark of a live save.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    // mkstemp makes the file 0600. A replaced file keeps its permission bits; a new one gets the
    // usual ones.
    struct stat st {};
    if (::stat(destination_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        // Owner and group where the process may set them (a failure keeps the process's own);
        // before the mode, since a change of owner clears the set-id bits.
        if (::fchown(fd_, st.st_uid, st.st_gid) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), st.st_gid);
        ::fchmod(fd_, st.st_mode & 07777);
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
    return true;
}

bool AtomicFileWriter::Write(const void* data, size_t size) {
    if (fd_ < 0) return false;
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Fail("cannot write", temp_);
            Discard();
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (fd_ < 0) return false;
    if (::fsync(fd_) != 0) {
        Fail("cannot flush", temp_);
        Discard();
        return false;
    }
    // Some file systems report a failed write only when the file is closed.
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        Fail("cannot finish writing", temp_);
        Discard();
        return false;
    }
    // A file with other hard links is written in place once its complete copy is on disk, so that
    // every name keeps the saved file; should that write fail, the copy is put in place by rename
    // (the other names keep the old file, but this one is whole).
    struct stat st {};
    if (::stat(destination_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1 &&
        CopyInPlace(temp_, destination_)) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return true;
    }
    if (::rename(temp_.c_str(), destination_.c_str()) != 0) {
        Fail("cannot replace", target_);
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
    SyncFolder(destination_.parent_path());
    return true;
}

void AtomicFileWriter::Discard() {
    // Unlinked before it is closed: once the lock goes, the name must not be seen as a stale save.
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::string SaveFailureCause(int errorNumber) {
    switch (errorNumber) {
        case ENOSPC:
        case EDQUOT: return "the disk is full";
        case EROFS: return "the disk is read-only";
        case EACCES:
        case EPERM: return "permission was denied";
        case EISDIR:
        case ENOTEMPTY:
        case EEXIST: return "a folder is in the way";
        case ENOENT:
        case ENOTDIR: return "its folder does not exist";
        case 0: return "it could not be put in place";
        default: return std::strerror(errorNumber);
    }
}

bool SaveFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error) {
    AtomicFileWriter writer;
    if (!writer.Open(path) || !writer.Write(bytes.data(), bytes.size()) || !writer.Commit()) {
        SetError(error, writer.Error());
        return false;
    }
    return true;
}

}  // namespace sys::os
