// Outputs written under a temporary name and put in place whole: a file
// already under the name is replaced (and deleted) without ever leaving the
// name empty or half written, and a process forked after files were replaced
// still ends.
#include "core/partial_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/test_support.h"

namespace kestra::partial_files {
namespace {

namespace fs = std::filesystem;

std::string write_beside(const fs::path& final_path, const std::string& text) {
  const std::string temp = create_beside(final_path.string());
  EXPECT_FALSE(temp.empty());
  std::ofstream(temp, std::ios::binary) << text;
  return temp;
}

bool has_part_file(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().find(".part-") != std::string::npos) return true;
  }
  return false;
}

TEST(PartialFiles, AFileUnderTheNameIsReplacedAndItsOldTextDeleted) {
  test::ScratchDir dir;
  const fs::path out = dir / "wall.out";
  for (const char* text : {"first run\n", "second run\n", "third run\n"}) {
    const std::string temp = write_beside(out, text);
    ASSERT_TRUE(commit(temp, out.string()));
    EXPECT_EQ(test::read_file(out), text);
  }
  settle();
  EXPECT_FALSE(has_part_file(dir.path()));
}

// Each reader of the name finds one whole file, the old or the new, while
// another thread replaces it again and again.
TEST(PartialFiles, TheNameAlwaysHoldsAWholeFile) {
  test::ScratchDir dir;
  const fs::path out = dir / "wall.json";
  const std::string a(100000, 'a'), b(50000, 'b');
  ASSERT_TRUE(commit(write_beside(out, a), out.string()));
  std::atomic<bool> done = false;
  std::thread writer([&] {
    for (int i = 0; i < 200; ++i) commit(write_beside(out, i % 2 ? a : b), out.string());
    done = true;
  });
  int reads = 0;
  while (!done || reads < 10) {
    const std::string seen = test::read_file(out);
    ASSERT_TRUE(seen == a || seen == b) << "a file of " << seen.size() << " bytes";
    ++reads;
  }
  writer.join();
  settle();
  EXPECT_FALSE(has_part_file(dir.path()));
}

// A child forked after old files were handed to the deleting thread has no
// such thread: what it replaces is deleted all the same, and it ends.
TEST(PartialFiles, AForkedChildReplacesFilesAndEnds) {
  test::ScratchDir dir;
  const fs::path out = dir / "wall.plt";
  ASSERT_TRUE(commit(write_beside(out, "one"), out.string()));
  ASSERT_TRUE(commit(write_beside(out, "two"), out.string()));
  // Forked while the deleting thread is idle: the sanitizers' allocator,
  // unlike the C library's, may be left locked by a thread busy at the fork.
  settle();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const bool ok = commit(write_beside(out, "child"), out.string());
    std::exit(ok ? 0 : 1);  // the process's end waits for the deletion
  }
  int status = -1;
  for (int i = 0; i < 500 && waitpid(child, &status, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (waitpid(child, &status, WNOHANG) == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the forked child did not end";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(test::read_file(out), "child");
  settle();
  EXPECT_FALSE(has_part_file(dir.path()));
}

std::size_t entries(const fs::path& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

// A file written through a descriptor has no name in the folder until it is
// whole: while it is written, and after it is dropped or its process dies,
// the folder holds nothing of it. Committed, it is there whole, over an
// earlier file of the name too.
TEST(PartialFiles, AFileHasNoNameUntilItIsWhole) {
  test::ScratchDir dir;
  const fs::path out = dir / "wall.log";
  PendingFile dropped = create(out.string());
  ASSERT_GE(dropped.fd, 0);
  ASSERT_TRUE(write_all(dropped, "never seen\n"));
  // A file system without unnamed files gets a temporary name instead.
  const bool unnamed = dropped.temp_path.empty();
  EXPECT_EQ(entries(dir.path()), unnamed ? 0u : 1u);
  discard(dropped);
  EXPECT_EQ(entries(dir.path()), 0u);

  if (unnamed) {  // a crash while it is written leaves nothing either
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PendingFile f = create(out.string());
      write_all(f, "cut off\n");
      _exit(f.fd >= 0 ? 0 : 1);  // ends as a crash would: nothing committed or cleaned
    }
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(entries(dir.path()), 0u);
  }

  const std::string big(300000, 'x');
  for (const std::string& text : {std::string("first\n"), big, std::string("third\n")}) {
    PendingFile f = create(out.string());
    ASSERT_GE(f.fd, 0);
    ASSERT_TRUE(write_all(f, text));
    ASSERT_TRUE(commit(f, out.string()));
    EXPECT_EQ(f.fd, -1);
    EXPECT_EQ(test::read_file(out), text);
  }
  settle();
  EXPECT_EQ(entries(dir.path()), 1u);
  // A folder that does not exist gives no file.
  EXPECT_LT(create((dir / "missing" / "wall.out").string()).fd, 0);
}

}  // namespace
}  // namespace kestra::partial_files
