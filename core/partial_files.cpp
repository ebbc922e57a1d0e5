#include "core/partial_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>  // renameat2, RENAME_EXCHANGE
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>

namespace kestra::partial_files {

namespace {

// The list is guarded by `lock`, but the file system calls themselves run
// outside it, so that the threads of a batch do not queue behind one another's
// creates and renames. `busy` counts the calls under way: discard_all waits
// for them to end before it deletes, so that no file is created or renamed
// after the last clean-up.
struct Registry {
  std::mutex lock;
  std::condition_variable idle;
  std::set<std::string> paths;
  int busy = 0;
  bool closing = false;
  std::mt19937_64 names{std::random_device{}() ^ static_cast<unsigned long>(getpid())};
};

Registry& registry() {
  // Never destroyed: a signal may arrive while static objects are torn down.
  static Registry* r = new Registry;
  return *r;
}

// Ends a file system call begun under the lock: the caller holds the lock again.
void end_call(Registry& r) {
  if (--r.busy == 0) r.idle.notify_all();
}

// Puts the finished file at temp_path in place of final_path. When a file is
// already there, the two are exchanged and the old one, now under the
// temporary name, deleted: the final name always holds a whole file, the old
// one or the new. (A plain rename over an existing file makes some file
// systems write the new file's data out there and then, which slows a batch
// that writes over the outputs of an earlier one several fold.) Where the file
// system cannot exchange, a plain rename does the same job.
bool put_in_place(const std::string& temp_path, const std::string& final_path) {
#ifdef RENAME_EXCHANGE
  if (::renameat2(AT_FDCWD, temp_path.c_str(), AT_FDCWD, final_path.c_str(), RENAME_EXCHANGE) == 0) {
    // temp_path now names the old file. A directory or other non-file that was
    // there must not be deleted as if it were ours: put it back and fail.
    struct stat old {};
    if (::lstat(temp_path.c_str(), &old) != 0 || S_ISREG(old.st_mode) || S_ISLNK(old.st_mode)) {
      ::unlink(temp_path.c_str());
      return true;
    }
    ::renameat2(AT_FDCWD, temp_path.c_str(), AT_FDCWD, final_path.c_str(), RENAME_EXCHANGE);
    return false;
  }
#endif
  return std::rename(temp_path.c_str(), final_path.c_str()) == 0;
}

}  // namespace

std::string create_beside(const std::string& final_path) {
  Registry& r = registry();
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = final_path + ".part-";
    {
      std::lock_guard<std::mutex> guard(r.lock);
      if (r.closing) return {};
      std::uint64_t bits = r.names();
      for (int i = 0; i < 8; ++i, bits /= 36) path += kDigits[bits % 36];
      // Listed before it exists, so that a clean-up from now on deletes it.
      r.paths.insert(path);
      ++r.busy;
    }
    // O_EXCL makes the name ours alone; the mode is that of any new file (the
    // umask applies), so the final file reads like one written in place.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const int error = errno;
    if (fd >= 0) ::close(fd);
    std::lock_guard<std::mutex> guard(r.lock);
    end_call(r);
    if (fd >= 0 && !r.closing) return path;
    if (fd >= 0) ::unlink(path.c_str());
    r.paths.erase(path);
    if (fd >= 0 || error != EEXIST) return {};
  }
  return {};
}

bool commit(const std::string& temp_path, const std::string& final_path) {
  Registry& r = registry();
  {
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.closing) {
      std::remove(temp_path.c_str());
      r.paths.erase(temp_path);
      return false;
    }
    ++r.busy;
  }
  const bool renamed = put_in_place(temp_path, final_path);
  if (!renamed) std::remove(temp_path.c_str());
  std::lock_guard<std::mutex> guard(r.lock);
  end_call(r);
  r.paths.erase(temp_path);
  return renamed;
}

void discard(const std::string& temp_path) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  std::remove(temp_path.c_str());
  r.paths.erase(temp_path);
}

void discard_all() {
  Registry& r = registry();
  std::unique_lock<std::mutex> guard(r.lock);
  r.closing = true;
  r.idle.wait(guard, [&] { return r.busy == 0; });
  for (const std::string& p : r.paths) std::remove(p.c_str());
  r.paths.clear();
}

}  // namespace kestra::partial_files
