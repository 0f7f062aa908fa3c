#pragma once
// A small file system of its own (a tmpfs), for the faults of a full disk. Mounting needs
// root; a test skips when it cannot mount.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

namespace quelt::test {

class SmallDisk {
public:
    explicit SmallDisk(const std::string& size) {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("quelt-disk-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    std::uint64_t available() const {
        struct statvfs s {};
        ::statvfs(path_.c_str(), &s);
        return std::uint64_t(s.f_bavail) * s.f_frsize;
    }
    // Takes up the room until about `leave` bytes are free.
    void fill(std::uint64_t leave) {
        unfill();
        const std::uint64_t free = available();
        if (free <= leave) return;
        const int fd = ::open(filler().c_str(), O_CREAT | O_WRONLY, 0600);
        ::posix_fallocate(fd, 0, static_cast<off_t>(free - leave));
        ::close(fd);
    }
    void unfill() {
        std::error_code ec;
        std::filesystem::remove(filler(), ec);
    }

private:
    std::filesystem::path filler() const { return path_ / "filler"; }
    std::filesystem::path path_;
    bool mounted_ = false;
};

// A file nobody may write, root included (by the immutable flag, where chmod is not
// enough); writable again by release() or when it goes out of scope.
class ImmutableFile {
public:
    explicit ImmutableFile(const std::filesystem::path& file) : file_(file) {
        ::chmod(file_.c_str(), 0444);
        flag(true);
    }
    ~ImmutableFile() { release(); }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;
    bool works() const { return ::access(file_.c_str(), W_OK) != 0; }
    void release() {
        if (flagged_) flag(false);
        ::chmod(file_.c_str(), 0644);
    }

private:
    void flag(bool on) {
        const int fd = ::open(file_.c_str(), O_RDONLY);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) flagged_ = on;
        }
        ::close(fd);
    }
    std::filesystem::path file_;
    bool flagged_ = false;
};

}  // namespace quelt::test
