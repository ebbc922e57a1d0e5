#include "core/partial_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>

namespace kestra::partial_files {

namespace {

struct Registry {
  std::mutex lock;
  std::set<std::string> paths;
  bool closing = false;
  std::mt19937_64 names{std::random_device{}() ^ static_cast<unsigned long>(getpid())};
};

Registry& registry() {
  // Never destroyed: a signal may arrive while static objects are torn down.
  static Registry* r = new Registry;
  return *r;
}

}  // namespace

std::string create_beside(const std::string& final_path) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  if (r.closing) return {};
  // O_EXCL makes the name ours alone; the mode is that of any new file (the
  // umask applies), so the final file reads like one written in place.
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = final_path + ".part-";
    std::uint64_t bits = r.names();
    for (int i = 0; i < 8; ++i, bits /= 36) path += kDigits[bits % 36];
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      r.paths.insert(path);
      return path;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

bool commit(const std::string& temp_path, const std::string& final_path) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  const bool renamed = !r.closing && std::rename(temp_path.c_str(), final_path.c_str()) == 0;
  if (!renamed) std::remove(temp_path.c_str());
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
  std::lock_guard<std::mutex> guard(r.lock);
  r.closing = true;
  for (const std::string& p : r.paths) std::remove(p.c_str());
  r.paths.clear();
}

}  // namespace kestra::partial_files
