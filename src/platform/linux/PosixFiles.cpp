// SPDX-License-Identifier: Apache-2.0
// The profile store over POSIX files.
//
// Reading: the name is looked at first (stat) and only a regular file is opened, without blocking,
// and looked at again on the open descriptor, so a FIFO or device is never waited on or read.
//
// Replacing: the new content goes into a temporary file in the target's folder (so the rename
// stays on one file system), named
//     .<target name>.<process id>-<8 hex digits>.tmp
// created exclusively and never through a link, with the owner, group and permission bits (0777
// only) of the regular file it replaces, else 0666 less the umask as open() applies it. A root
// write into a user's folder so leaves the user's file the user's; a user who may write another
// user's file but cannot give a file away leaves it as it was. The data is flushed (fsync) before
// the rename and the folder after it, so a power cut leaves the old or the new file. A temporary
// file of the same target whose process no longer runs is left over from an ended write and is
// removed by the next write of that target; nothing else in the folder is touched.
//
// Building a folder: a work folder named as a temporary file is made with mkdir, filled with new
// files that are flushed as they are written, each of its folders flushed, and renamed to its
// final name with renameat2(RENAME_NOREPLACE), so nothing under that name is ever replaced; the
// folder it is in is flushed after. A work folder of this user's whose process no longer runs is
// removed, with what it holds (links removed, never followed), by the next one made in that folder.
//
// Copying: the source is opened as for reading, then copied with copy_file_range, as cp copies:
// the kernel moves the bytes, and shares the blocks on a file system that can; read and write
// where the kernel cannot copy between the two files.
#include "platform/ProcessRuns.h"
#include "platform/RealFiles.h"
#include "platform/TemporaryName.h"
#include "platform/linux/PosixFileStamp.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace lorvane::platform {
namespace {

namespace fs = std::filesystem;

// Tries this many random names before giving up on a folder full of leftovers.
constexpr int kTemporaryNameAttempts = 64;
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kNewFolderMode = 0777;
constexpr mode_t kPermissionBits = 0777;
constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr std::size_t kReadChunk = 64 * 1024;
// The most a copy_file_range call is asked for; the kernel copies at most about 2 GB a call.
constexpr std::size_t kCopyChunk = std::size_t{1} << 30;

// Closes the descriptor when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Closes now, reporting whether the close succeeded (a write error can first show here).
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

// A regular file open for reading, or why it is not.
struct OpenedFile {
    FileReadOutcome outcome = FileReadOutcome::Unreadable;
    Descriptor fd{-1};
    struct stat status {};
    // The stamp of the name at the first look; none when the name could not be looked at.
    std::optional<FileStamp> nameStamp{};
};

// Opens a regular file for reading. The name is looked at first and only a regular file is opened,
// without blocking, so a FIFO or device is never opened; the descriptor is looked at again, as the
// name may have been replaced since the first look.
OpenedFile OpenRegularFile(const fs::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        return {errno == ENOENT || errno == ENOTDIR ? FileReadOutcome::Missing
                                                    : FileReadOutcome::Unreadable};
    const FileStamp nameStamp = FileStampOfStatus(status);
    if (!S_ISREG(status.st_mode))
        return {FileReadOutcome::NotRegular, Descriptor(-1), {}, nameStamp};
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.Valid() || ::fstat(fd.Get(), &status) != 0)
        return {FileReadOutcome::Unreadable, Descriptor(-1), {}, nameStamp};
    if (!S_ISREG(status.st_mode))
        return {FileReadOutcome::NotRegular, Descriptor(-1), {}, nameStamp};
    return {FileReadOutcome::Read, std::move(fd), status, nameStamp};
}

// The opened file read whole, if it is no larger than maxBytes, into a string with room for
// spareBytes more.
FileReadResult ReadOpened(const OpenedFile& opened, std::size_t maxBytes, std::size_t spareBytes) {
    if (opened.outcome != FileReadOutcome::Read)
        return {opened.outcome, {}};
    const Descriptor& fd = opened.fd;
    const struct stat& status = opened.status;
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes)
        return {FileReadOutcome::TooLarge, {}};

    // One buffer one byte larger than the file, so that one read that stops short of filling
    // it has met the end: a file that did not change is read with one read. The file may
    // grow while it is read, so reading goes on to the end, in chunks, whatever the size said.
    const auto size = static_cast<std::size_t>(status.st_size);
    FileReadResult result{FileReadOutcome::Read, {}};
    result.bytes.reserve(size + 1 + spareBytes);
    result.bytes.resize(size + 1);
    std::size_t filled = 0;
    while (filled < result.bytes.size()) {
        const ssize_t got =
            ::read(fd.Get(), result.bytes.data() + filled, result.bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {FileReadOutcome::Unreadable, {}};
        filled += static_cast<std::size_t>(got);
        if (got == 0 || filled == size) {
            result.bytes.resize(filled);
            return result;
        }
    }
    if (result.bytes.size() > maxBytes)
        return {FileReadOutcome::TooLarge, {}};
    // Not zero-filled: only what a read returns is used.
    std::array<char, kReadChunk> chunk;
    for (;;) {
        const ssize_t got = ::read(fd.Get(), chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {FileReadOutcome::Unreadable, {}};
        if (got == 0)
            return result;
        if (result.bytes.size() + static_cast<std::size_t>(got) > maxBytes)
            return {FileReadOutcome::TooLarge, {}};
        result.bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

// The process ids in temporaries' and work folders' names.
bool NamedProcessRuns(std::uint64_t process) {
    return ProcessRuns(static_cast<std::int64_t>(process));
}

struct Owner {
    uid_t user = 0;
    gid_t group = 0;
};

// What a replaced target dictates: the new file's owner and permission bits, or that it may not
// be replaced.
struct TargetRules {
    bool replaceable = false;
    // The regular file's; none for a new file.
    std::optional<Owner> owner;
    std::optional<mode_t> permissions;
};

TargetRules RulesFor(const fs::path& target) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0)
        return {errno == ENOENT, std::nullopt, std::nullopt};
    if (S_ISLNK(status.st_mode))
        return {true, std::nullopt, std::nullopt};
    if (!S_ISREG(status.st_mode))
        return {};
    // Read-only: no write bit at all (which root would pass), or not writable by this user.
    if ((status.st_mode & kAnyWriteBit) == 0 || ::access(target.c_str(), W_OK) != 0)
        return {};
    return {true, Owner{status.st_uid, status.st_gid}, status.st_mode & kPermissionBits};
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool FlushFolder(const fs::path& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.Valid())
        return false;
    // Some file systems cannot flush a folder; the rename is then as durable as they make it.
    return ::fsync(fd.Get()) == 0 || errno == EINVAL;
}

// Gives the new file the owner of the file it replaces. Nothing is asked of the system when the
// owner is the same already, as it is for a user's own file.
bool TakeOwner(int fd, const Owner& owner) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return false;
    if (status.st_uid == owner.user && status.st_gid == owner.group)
        return true;
    return ::fchown(fd, owner.user, owner.group) == 0;
}

// Gives the finished temporary file the target's owner and permissions, flushes it and renames it
// over the target, then flushes the folder. `fd` is the temporary file, open.
bool Commit(Descriptor& fd, const fs::path& from, const fs::path& to) {
    const TargetRules rules = RulesFor(to);
    if (!rules.replaceable)
        return false;
    // The owner first: a change of owner clears the set-uid and set-gid bits, the mode after it
    // has none.
    if (rules.owner && !TakeOwner(fd.Get(), *rules.owner))
        return false;
    if (rules.permissions && ::fchmod(fd.Get(), *rules.permissions) != 0)
        return false;
    if (::fsync(fd.Get()) != 0 || !fd.Close())
        return false;
    if (::rename(from.c_str(), to.c_str()) != 0)
        return false;
    return FlushFolder(FolderOf(to));
}

// A new file under a new temporary name beside `target`, open for writing, after removing the
// temporary files that ended writes of `target` left.
struct TemporaryFile {
    fs::path path;
    Descriptor fd{-1};
};

std::optional<TemporaryFile> CreateTemporaryFile(const fs::path& target) {
    RemoveStaleTemporaries(target, NamedProcessRuns);
    const fs::path folder = target.parent_path();
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        fs::path candidate = folder / TemporaryName(target.filename().string(),
                                                    static_cast<std::uint64_t>(::getpid()));
        Descriptor fd(::open(candidate.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode));
        if (fd.Valid())
            return TemporaryFile{std::move(candidate), std::move(fd)};
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

enum class KernelCopy { Done, Failed, NotOffered };

// Copies `in` from its start to `out` inside the kernel, at most `maxBytes` bytes; `copied` counts
// them, one more than `maxBytes` for a larger file. NotOffered before the first byte when the
// kernel cannot copy between these two files (another file system, or one without the call); also
// when it reports an empty file whose size says otherwise, as some file systems do.
KernelCopy CopyInKernel(int in, int out, std::uintmax_t size, std::uintmax_t maxBytes,
                        std::uintmax_t& copied) {
    for (;;) {
        const std::uintmax_t room = maxBytes - copied + 1;
        const ssize_t got =
            ::copy_file_range(in, nullptr, out, nullptr, room < kCopyChunk ? room : kCopyChunk, 0);
        if (got > 0) {
            copied += static_cast<std::uintmax_t>(got);
            if (copied > maxBytes)
                return KernelCopy::Failed;
            continue;
        }
        if (got == 0)
            return copied > 0 || size == 0 ? KernelCopy::Done : KernelCopy::NotOffered;
        if (errno == EINTR)
            continue;
        const bool notOffered = errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP ||
                                errno == EINVAL || errno == EBADF || errno == ETXTBSY ||
                                errno == EPERM;
        return copied == 0 && notOffered ? KernelCopy::NotOffered : KernelCopy::Failed;
    }
}

// The same by read and write; false on an error and for a file of more than `maxBytes` bytes.
bool CopyByReadAndWrite(int in, int out, std::uintmax_t maxBytes, std::uintmax_t& copied) {
    std::array<char, kReadChunk> chunk;
    for (;;) {
        const ssize_t got = ::read(in, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        copied += static_cast<std::uintmax_t>(got);
        if (copied > maxBytes ||
            !WriteAll(out, std::string_view(chunk.data(), static_cast<std::size_t>(got))))
            return false;
    }
}

// A real folder (no link) of this user's: a folder that another user made under a work folder's
// name is theirs, and is never removed.
bool IsOwnFolder(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid();
}

// Starts writing the file's data to the disk without waiting for it, so that the flushes of a
// folder tree that follow find it written: one after the other they then wait for little more
// than the first one's journal commit. A system that cannot start it now writes it at the flush.
void StartWriting(int fd) {
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool FlushFile(const fs::path& file) {
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    return fd.Valid() && ::fsync(fd.Get()) == 0;
}

// Flushes every file and folder below the folder, then the folder itself, so that the files made
// in them are found whole after a power cut; links are not followed.
bool FlushFolderTree(const fs::path& top) {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(top, error), end; !error && entry != end;
         entry.increment(error)) {
        const fs::file_type type = entry->symlink_status(error).type();
        if (type == fs::file_type::directory && !FlushFolder(entry->path()))
            return false;
        if (type == fs::file_type::regular && !FlushFile(entry->path()))
            return false;
    }
    return !error && FlushFolder(top);
}

// Renames without replacing anything under `to`. Where the file system does not offer that, the
// name is looked at first: only a second generation in the same instant could come in between.
FolderRenameOutcome RenameWithoutReplacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return FolderRenameOutcome::Renamed;
    if (errno == EEXIST)
        return FolderRenameOutcome::NameTaken;
    if (errno != EINVAL && errno != ENOSYS)
        return FolderRenameOutcome::Failed;
    struct stat status {};
    if (::lstat(to.c_str(), &status) == 0)
        return FolderRenameOutcome::NameTaken;
    if (errno != ENOENT)
        return FolderRenameOutcome::Failed;
    return ::rename(from.c_str(), to.c_str()) == 0 ? FolderRenameOutcome::Renamed
                                                   : FolderRenameOutcome::Failed;
}

class PosixFiles : public ProfileStore {
  public:
    FileReadResult ReadFile(const fs::path& file, std::size_t maxBytes,
                            std::size_t spareBytes = 0) override {
        return ReadOpened(OpenRegularFile(file), maxBytes, spareBytes);
    }

    bool FileExists(const fs::path& file) override {
        struct stat status {};
        return ::lstat(file.c_str(), &status) == 0;
    }

    FileReplaceOutcome Replace(const fs::path& file, std::string_view content) override {
        // Nothing is built for a target that could not be replaced.
        if (!RulesFor(file).replaceable)
            return FileReplaceOutcome::NotCreated;
        std::optional<TemporaryFile> temporary = CreateTemporaryFile(file);
        if (!temporary)
            return FileReplaceOutcome::NotCreated;
        FileReplaceOutcome outcome = FileReplaceOutcome::Replaced;
        if (!WriteAll(temporary->fd.Get(), content))
            outcome = FileReplaceOutcome::NotWritten;
        else if (!Commit(temporary->fd, temporary->path, file))
            outcome = FileReplaceOutcome::NotMoved;
        if (outcome != FileReplaceOutcome::Replaced)
            ::unlink(temporary->path.c_str());
        return outcome;
    }

    std::optional<fs::path> CreateWorkFolder(const fs::path& final) override {
        const fs::path folder = FolderOf(final);
        RemoveStaleWorkFolders(folder, NamedProcessRuns, IsOwnFolder);
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            fs::path candidate = folder / TemporaryName(final.filename().string(),
                                                        static_cast<std::uint64_t>(::getpid()));
            if (::mkdir(candidate.c_str(), kNewFolderMode) == 0)
                return candidate;
            if (errno != EEXIST)
                return std::nullopt;
        }
        return std::nullopt;
    }

    bool WriteNewFile(const fs::path& file, std::string_view content) override {
        Descriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             kNewFileMode));
        if (!fd.Valid())
            return false;
        if (WriteAll(fd.Get(), content)) {
            StartWriting(fd.Get());
            if (fd.Close())
                return true;
        }
        ::unlink(file.c_str());
        return false;
    }

    std::optional<std::uintmax_t> CopyNewFile(const fs::path& from, const fs::path& to,
                                              std::uintmax_t maxBytes) override {
        const OpenedFile opened = OpenRegularFile(from);
        if (opened.outcome != FileReadOutcome::Read)
            return std::nullopt;
        const Descriptor& in = opened.fd;
        const struct stat& status = opened.status;
        if (static_cast<std::uintmax_t>(status.st_size) > maxBytes)
            return std::nullopt;
        // The copy is the user's to change: package files copied from a disc are read-only.
        const mode_t permissions = (status.st_mode & kPermissionBits) | S_IWUSR;
        Descriptor out(
            ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions));
        if (!out.Valid())
            return std::nullopt;
        std::uintmax_t copied = 0;
        const KernelCopy copy = CopyInKernel(in.Get(), out.Get(), status.st_size, maxBytes, copied);
        // Nothing was written when the kernel does not offer the copy: read and write from the
        // start.
        const bool done =
            copy == KernelCopy::Done || (copy == KernelCopy::NotOffered &&
                                         CopyByReadAndWrite(in.Get(), out.Get(), maxBytes, copied));
        // The mode given to open() lost the umask's bits; the copy has the original's.
        if (done && ::fchmod(out.Get(), permissions) == 0) {
            StartWriting(out.Get());
            if (out.Close())
                return copied;
        }
        ::unlink(to.c_str());
        return std::nullopt;
    }

    FolderRenameOutcome RenameFolder(const fs::path& work, const fs::path& final) override {
        if (!FlushFolderTree(work))
            return FolderRenameOutcome::Failed;
        const FolderRenameOutcome outcome = RenameWithoutReplacing(work, final);
        // The folder is whole under its final name now, whether or not the system can flush the
        // rename itself at once.
        if (outcome == FolderRenameOutcome::Renamed)
            FlushFolder(FolderOf(final));
        return outcome;
    }
};

}  // namespace

bool ProcessRuns(std::int64_t process) {
    return process > 0 && (::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH);
}

ProfileStore& RealFiles() {
    static PosixFiles store;
    return store;
}

StampedRead ReadFileWithStamp(const fs::path& file, std::size_t maxBytes) {
    const OpenedFile opened = OpenRegularFile(file);
    return {ReadOpened(opened, maxBytes, 0), opened.nameStamp};
}

}  // namespace lorvane::platform
