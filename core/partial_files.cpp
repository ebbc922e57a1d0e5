#include "core/partial_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>  // renameat2, RENAME_EXCHANGE
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <random>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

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
  // Old files put out of the way by an exchange, still listed under their
  // temporary names, that a thread of their own deletes (deleting a file
  // costs the file system more than writing one of these outputs). The
  // thread lingers a moment for the next file of a batch, then ends, so that
  // no thread of this library outlives its work (a front end may unload it).
  std::deque<std::string> old_files;
  std::condition_variable old_file_queued;
  std::thread* deleter = nullptr;  // the last one started, ended or not
  bool deleter_running = false;
  bool deleter_stop = false;
  bool settle_at_exit = false;
};

Registry& make_registry();

Registry& registry() {
  // Never destroyed: a signal may arrive while static objects are torn down.
  static Registry* r = &make_registry();
  return *r;
}

// A child process forked from a thread of this one has none of its other
// threads: the list is taken whole across the fork, and the child starts
// with none of the parent's files (the parent finishes them) and no deleting
// thread (the parent's is forgotten, not joined).
Registry& make_registry() {
  Registry* r = new Registry;
  pthread_atfork([] { registry().lock.lock(); }, [] { registry().lock.unlock(); },
                 [] {
                   Registry& c = registry();
                   c.paths.clear();
                   c.old_files.clear();
                   c.busy = 0;
                   c.deleter = nullptr;
                   c.deleter_running = false;
                   c.deleter_stop = false;
                   c.lock.unlock();
                 });
  return *r;
}

// Ends a file system call begun under the lock: the caller holds the lock again.
void end_call(Registry& r) {
  if (--r.busy == 0) r.idle.notify_all();
}

// Deletes the queued old files, one at a time, while there are any. A queued
// file counts as a call under way until it is gone.
void delete_old_files() {
  Registry& r = registry();
  std::unique_lock<std::mutex> guard(r.lock);
  for (;;) {
    const bool more = r.old_file_queued.wait_for(guard, std::chrono::milliseconds(50), [&] {
      return !r.old_files.empty() || r.deleter_stop;
    });
    if (!more || r.old_files.empty()) {
      r.deleter_running = false;
      r.idle.notify_all();
      return;
    }
    const std::string path = std::move(r.old_files.front());
    r.old_files.pop_front();
    guard.unlock();
    ::unlink(path.c_str());
    guard.lock();
    r.paths.erase(path);
    end_call(r);
  }
}

// A new temporary name beside final_path ("<final_path>.part-" and eight
// letters or digits), listed before the file exists so that a clean-up from
// then on deletes it. The caller holds the lock.
std::string list_new_name(Registry& r, const std::string& final_path) {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string path = final_path + ".part-";
  std::uint64_t bits = r.names();
  for (int i = 0; i < 8; ++i, bits /= 36) path += kDigits[bits % 36];
  r.paths.insert(path);
  return path;
}

// Queues an old file (listed under its temporary name) for deletion; the
// caller holds the lock. Without a thread to delete it, it is deleted here.
void queue_old_file(Registry& r, const std::string& path) {
  if (!r.deleter_running) {
    try {
      if (r.deleter != nullptr) {
        r.deleter->join();  // ended: it let go of the lock for good
        delete r.deleter;
        r.deleter = nullptr;
      }
      r.deleter = new std::thread(delete_old_files);
      r.deleter_running = true;
      // At the end of the process (or the unloading of the library), the old
      // files still queued are deleted first.
      if (!r.settle_at_exit) r.settle_at_exit = std::atexit(settle) == 0;
    } catch (const std::system_error&) {
      ::unlink(path.c_str());
      r.paths.erase(path);
      return;
    }
  }
  ++r.busy;
  r.old_files.push_back(path);
  r.old_file_queued.notify_one();
}

// Puts the finished file at temp_path in place of final_path. When a file is
// already there, the two are exchanged and the old one, now under the
// temporary name, deleted: the final name always holds a whole file, the old
// one or the new. (A plain rename over an existing file makes some file
// systems write the new file's data out there and then, which slows a batch
// that writes over the outputs of an earlier one several fold.) Where the file
// system cannot exchange, a plain rename does the same job.
// no: nothing moved (the temporary file is ours to delete); stranded: what
// was under the final name could not be put back and keeps the temporary
// name, which is then no longer ours to delete.
enum class Placed { no, yes, old_file_left, stranded };
Placed put_in_place(const std::string& temp_path, const std::string& final_path) {
#ifdef RENAME_EXCHANGE
  if (::renameat2(AT_FDCWD, temp_path.c_str(), AT_FDCWD, final_path.c_str(), RENAME_EXCHANGE) ==
      0) {
    // temp_path now names the old file. A directory or other non-file that was
    // there must not be deleted as if it were ours: put it back and fail.
    struct stat old {};
    if (::lstat(temp_path.c_str(), &old) != 0 || S_ISREG(old.st_mode) || S_ISLNK(old.st_mode)) {
      return Placed::old_file_left;
    }
    const bool back = ::renameat2(AT_FDCWD, temp_path.c_str(), AT_FDCWD, final_path.c_str(),
                                  RENAME_EXCHANGE) == 0;
    return back ? Placed::no : Placed::stranded;
  }
#endif
  return std::rename(temp_path.c_str(), final_path.c_str()) == 0 ? Placed::yes : Placed::no;
}

}  // namespace

std::string create_beside(const std::string& final_path) {
  Registry& r = registry();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path;
    {
      std::lock_guard<std::mutex> guard(r.lock);
      if (r.closing) return {};
      path = list_new_name(r, final_path);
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
  const Placed placed = put_in_place(temp_path, final_path);
  if (placed == Placed::no) std::remove(temp_path.c_str());
  std::lock_guard<std::mutex> guard(r.lock);
  end_call(r);
  if (placed == Placed::old_file_left && !r.closing) {
    queue_old_file(r, temp_path);
  } else {
    if (placed == Placed::old_file_left) ::unlink(temp_path.c_str());
    r.paths.erase(temp_path);
  }
  return placed == Placed::yes || placed == Placed::old_file_left;
}

PendingFile create(const std::string& final_path) {
  Registry& r = registry();
  {
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.closing) return {};
  }
#ifdef O_TMPFILE
  const std::size_t slash = final_path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".")
                             : slash == 0               ? std::string("/")
                                                        : final_path.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  // A missing or unwritable folder fails the named way too; a file system
  // without unnamed files is written the named way.
  if (fd >= 0) return PendingFile{fd, {}};
#endif
  PendingFile named;
  named.temp_path = create_beside(final_path);
  if (named.temp_path.empty()) return {};
  named.fd = ::open(named.temp_path.c_str(), O_WRONLY | O_CLOEXEC);
  if (named.fd < 0) {
    discard(named.temp_path);
    return {};
  }
  return named;
}

bool write_all(const PendingFile& file, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(file.fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

namespace {

// Copies the unnamed file's bytes into a named temporary file beside
// final_path (for a system where an unnamed file cannot be given a name).
std::string copy_beside(int fd, const std::string& final_path) {
  std::string temp = create_beside(final_path);
  if (temp.empty()) return {};
  const int out = ::open(temp.c_str(), O_WRONLY | O_CLOEXEC);
  bool ok = out >= 0;
  char buf[65536];
  off_t at = 0;
  while (ok) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = write_all(PendingFile{out, {}}, std::string_view(buf, static_cast<std::size_t>(n)));
    at += n;
  }
  if (out >= 0 && ::close(out) != 0) ok = false;
  if (!ok) {
    discard(temp);
    return {};
  }
  return temp;
}

// Gives an unnamed file a name: the final one when nothing is there, else a
// listed temporary name (to be exchanged with what is there). The name given,
// or empty when none could be.
std::string link_unnamed(int fd, const std::string& final_path, bool& at_final) {
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  at_final = false;
  if (::linkat(AT_FDCWD, proc, AT_FDCWD, final_path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    at_final = true;
    return final_path;
  }
  if (errno != EEXIST)
    return copy_beside(fd, final_path);  // no /proc, or a file system that will not
  Registry& r = registry();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path;
    {
      std::lock_guard<std::mutex> guard(r.lock);
      path = list_new_name(r, final_path);
    }
    if (::linkat(AT_FDCWD, proc, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return path;
    const int error = errno;
    std::lock_guard<std::mutex> guard(r.lock);
    r.paths.erase(path);
    if (error != EEXIST) return {};
  }
  return {};
}

}  // namespace

bool commit(PendingFile& file, const std::string& final_path) {
  if (file.fd < 0) return false;
  bool placed = false;
  if (!file.temp_path.empty()) {
    placed = ::close(file.fd) == 0;
    file.fd = -1;
    if (!placed) {
      discard(file.temp_path);
    } else {
      placed = commit(file.temp_path, final_path);
    }
    file.temp_path.clear();
    return placed;
  }
  Registry& r = registry();
  {
    std::lock_guard<std::mutex> guard(r.lock);
    if (r.closing) {
      ::close(file.fd);
      file.fd = -1;
      return false;
    }
    ++r.busy;
  }
  bool at_final = false;
  const std::string named = link_unnamed(file.fd, final_path, at_final);
  {
    std::lock_guard<std::mutex> guard(r.lock);
    end_call(r);
  }
  const bool closed = ::close(file.fd) == 0;
  file.fd = -1;
  if (at_final) return closed;
  if (named.empty()) return false;
  if (!closed) {
    discard(named);
    return false;
  }
  return commit(named, final_path);
}

void discard(PendingFile& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  if (!file.temp_path.empty()) discard(file.temp_path);
  file.temp_path.clear();
}

void settle() {
  Registry& r = registry();
  std::unique_lock<std::mutex> guard(r.lock);
  r.deleter_stop = true;
  r.old_file_queued.notify_all();
  r.idle.wait(guard, [&] { return r.old_files.empty() && r.busy == 0 && !r.deleter_running; });
  r.deleter_stop = false;
  std::thread* ended = std::exchange(r.deleter, nullptr);
  guard.unlock();
  if (ended != nullptr) {
    ended->join();
    delete ended;
  }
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
  // The old files queued are listed: they go with the rest, now.
  r.busy -= static_cast<int>(r.old_files.size());
  r.old_files.clear();
  r.idle.wait(guard, [&] { return r.busy == 0; });
  for (const std::string& p : r.paths) std::remove(p.c_str());
  r.paths.clear();
}

}  // namespace kestra::partial_files
