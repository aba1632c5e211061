// A file that a run cannot remove, for the tests of stale outputs.
#pragma once

#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace linktest {

// Makes a file undeletable for the life of the guard: a read-only folder for
// an ordinary user, the immutable attribute for root (who may unlink in a
// read-only folder). ok is false when neither can be had here.
class Undeletable {
  public:
    Undeletable(const std::filesystem::path &folder, const std::filesystem::path &file)
        : folder_(folder), file_(file) {
        if (::geteuid() != 0) {
            std::filesystem::permissions(folder_, std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::owner_exec);
            reason = "Permission denied";
            ok = true;
            return;
        }
        fd_ = ::open(file_.c_str(), O_RDONLY);
        int flags = 0;
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            ok = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
        reason = "Operation not permitted";
    }
    ~Undeletable() {
        if (fd_ >= 0) {
            int flags = 0;
            if (::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
            }
            ::close(fd_);
        } else {
            std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
        }
    }
    Undeletable(const Undeletable &) = delete;
    Undeletable &operator=(const Undeletable &) = delete;

    bool ok = false;    // the file cannot be removed now
    std::string reason; // what unlink says

  private:
    std::filesystem::path folder_;
    std::filesystem::path file_;
    int fd_ = -1;
};

} // namespace linktest
