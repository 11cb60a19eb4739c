/*
 * Replaces the program's file in one step with a verified package. Install writes a temporary file
 * beside the program, syncs it, reads it back, lets verify judge those bytes, marks it executable
 * and renames it over the program. A failure along the way returns early, and TempFile's
 * destructor then removes the leftover, so the old program stays in place.
 */
#include "platform/linux/package_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace lumeno {
namespace {

std::string Reason() { return std::strerror(errno); }

// Closes and removes the temporary file unless released.
class TempFile {
 public:
  explicit TempFile(std::string path) : path_(std::move(path)) {}
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!released_) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  int& fd() { return fd_; }
  std::string& path() { return path_; }
  void Release() { released_ = true; }

 private:
  std::string path_;
  int fd_ = -1;
  bool released_ = false;
};

Status ReadBack(int fd, std::string& out) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return Status::Error("cannot read the written package");
  out.clear();
  char chunk[65536];
  ssize_t n = 0;
  while ((n = ::read(fd, chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<size_t>(n));
  if (n < 0) return Status::Error("cannot read the written package: " + Reason());
  return Status::Ok();
}

}  // namespace

Status ExecutableReplacer::Install(const std::string& package,
                                   const std::function<Status(const std::string&)>& verify) {
  const auto dir = program_.parent_path();
  std::string name = program_.filename().string();
  name.insert(name.begin(), '.');
  // mkstemp needs the six X at the end and overwrites them in place: lumeno-desktop becomes
  // .lumeno-desktop.update- plus six characters. Staying in the same folder keeps rename on one
  // filesystem, where it swaps the file atomically.
  name.append(".update-XXXXXX");
  TempFile temp((dir / name).string());
  temp.fd() = ::mkstemp(temp.path().data());
  if (temp.fd() < 0) {
    temp.Release();  // nothing was created
    return Status::Error("cannot write beside " + program_.string() + ": " + Reason());
  }
  std::size_t done = 0;
  while (done < package.size()) {
    // write may take only part of the data, so the loop goes on from done.
    const ssize_t n = ::write(temp.fd(), package.data() + done, package.size() - done);
    if (n < 0) return Status::Error("cannot write the package: " + Reason());
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(temp.fd()) != 0) return Status::Error("cannot write the package: " + Reason());
  std::string written;
  // Verifying what was read back, not the bytes in memory, covers the file that will take the
  // program's place.
  if (Status s = ReadBack(temp.fd(), written); !s.ok()) return s;
  if (Status s = verify(written); !s.ok()) return s;
  // mkstemp creates the file for its owner to read and write only, so it can't be run until this
  // point.
  if (::fchmod(temp.fd(), 0755) != 0) return Status::Error("cannot mark the package executable");
  if (::rename(temp.path().c_str(), program_.c_str()) != 0) {
    return Status::Error("cannot replace " + program_.string() + ": " + Reason());
  }
  // The temporary name is gone after the rename, so there is nothing to unlink; the destructor
  // still closes the descriptor.
  temp.Release();
  return Status::Ok();
}

}  // namespace lumeno
