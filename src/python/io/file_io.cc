#include "python/io/file_io.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vmq::python {

namespace {

FileError os_error(int code) {
  char buffer[256];
  // GNU strerror_r returns the text, which may or may not live in `buffer`.
  const char* text = strerror_r(code, buffer, sizeof buffer);
  return FileError{code, std::string(text) + " (os error " + std::to_string(code) + ")"};
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now so that a failing close is reported.
  int close_now() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

std::optional<FileError> write_all(int fd, std::span<const std::uint8_t> payload) {
  std::size_t written = 0;
  while (written < payload.size()) {
    const std::size_t chunk = std::min<std::size_t>(payload.size() - written, 1u << 30);
    const ssize_t result = ::write(fd, payload.data() + written, chunk);
    if (result < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    if (result == 0) return FileError{std::nullopt, "failed to write whole buffer"};
    written += static_cast<std::size_t>(result);
  }
  return std::nullopt;
}

std::string random_suffix() {
  std::uint64_t value = 0;
  if (getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    value = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
            reinterpret_cast<std::uintptr_t>(&value);
  }
  char text[32];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// The file a path finally names: writing through a symbolic link replaces
// the file it points to, not the link.
std::string resolve_target(const std::string& path) {
  struct stat link_info;
  if (::lstat(path.c_str(), &link_info) == 0 && S_ISLNK(link_info.st_mode)) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved != nullptr) {
      std::string target(resolved);
      std::free(resolved);
      return target;
    }
  }
  return path;
}

}  // namespace

std::variant<std::vector<std::uint8_t>, FileError> read_whole_file(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return os_error(errno);
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return os_error(errno);
  if (S_ISDIR(info.st_mode)) return os_error(EISDIR);

  std::vector<std::uint8_t> bytes;
  // The size is only a hint (the file may change while it is read); grow as
  // needed rather than trusting it.
  // One byte past the stated size shows at once whether the file grew.
  if (info.st_size > 0) bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t used = 0;
  for (;;) {
    if (bytes.size() == used) bytes.resize(std::max<std::size_t>(bytes.size() * 2, used + 65536));
    const ssize_t result = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
    if (result < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    if (result == 0) break;
    used += static_cast<std::size_t>(result);
  }
  bytes.resize(used);
  return bytes;
}

std::optional<FileError> write_file_replacing(const std::string& path,
                                              std::span<const std::uint8_t> payload) {
  const std::string target = resolve_target(path);
  struct stat existing;
  const bool target_exists = ::stat(target.c_str(), &existing) == 0;

  std::string temporary;
  int raw_fd = -1;
  for (int attempt = 0; attempt < 16 && raw_fd < 0; ++attempt) {
    temporary = target + ".~" + random_suffix() + ".tmp";
    raw_fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw_fd < 0 && errno != EEXIST) return os_error(errno);
  }
  if (raw_fd < 0) return os_error(EEXIST);
  FileDescriptor fd(raw_fd);

  auto discard = [&](FileError error) {
    ::unlink(temporary.c_str());
    return std::optional<FileError>(std::move(error));
  };
  if (target_exists && ::fchmod(fd.get(), existing.st_mode & 07777) != 0) {
    return discard(os_error(errno));
  }
  if (auto error = write_all(fd.get(), payload)) return discard(std::move(*error));
  if (::fsync(fd.get()) != 0) return discard(os_error(errno));
  if (fd.close_now() != 0) return discard(os_error(errno));
  if (::rename(temporary.c_str(), target.c_str()) != 0) return discard(os_error(errno));
  return std::nullopt;
}

}  // namespace vmq::python
