// The names file, the split of paths for the title block, the entry point's
// guard codes and the depth-point tables.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <sstream>

#include "core/depth_points.h"
#include "core/errors.h"
#include "engine/run_files.h"
#include "kestra/kestra.h"
#include "support/test_support.h"

namespace kestra {
namespace {

TEST(NamesFile, ReadsVersionAndSixPaths) {
  std::istringstream in(
      "Version 2.0 of the front end\r\nreserved\n\n  7\nC:\\walls\\job.dat\njob.out\njob.plt\n"
      "job.log\npy.tmp\npressure.tmp\n");
  RunStrings s;
  std::ostringstream err;
  read_names_file(in, s, err);
  EXPECT_EQ(s.version, "Version 2.0 ");
  EXPECT_EQ(s.input, "C:\\walls\\job.dat");
  EXPECT_EQ(s.report, "job.out");
  EXPECT_EQ(s.plot, "job.plt");
  EXPECT_EQ(s.log, "job.log");
  EXPECT_EQ(s.py_curves, "py.tmp");
  EXPECT_EQ(s.pressure, "pressure.tmp");
  EXPECT_EQ(err.str(), "");
}

TEST(NamesFile, MissingPathsKeepTheirPreviousValues) {
  RunStrings s;
  s.report = "previous.out";
  s.pressure = "previous.tmp";
  std::istringstream in("v1\nr\nr\n0\nwall.dat   \n");
  std::ostringstream err;
  read_names_file(in, s, err);
  EXPECT_EQ(s.version, "v1          ");
  EXPECT_EQ(s.input, "wall.dat");  // trailing blanks trimmed
  EXPECT_EQ(s.report, "previous.out");
  EXPECT_EQ(s.pressure, "previous.tmp");
  EXPECT_EQ(err.str(), "");
}

TEST(NamesFile, MissingReservedRecordsAreFatal) {
  RunStrings s;
  std::ostringstream err;
  std::istringstream short_file("v1\nr\n");
  EXPECT_THROW(read_names_file(short_file, s, err), InputError);
  std::istringstream bad_integer("v1\nr\nr\nabc\nwall.dat\n");
  EXPECT_THROW(read_names_file(bad_integer, s, err), InputError);
}

TEST(SplitPath, PartsAsTheTitleBlockPrintsThem) {
  struct Case {
    const char* path;
    PathParts parts;
  };
  const Case cases[] = {
      {"C:\\Walls\\Job 1\\wall.dat", {"C:", "\\Walls\\Job 1\\", "wall", ".dat"}},
      {"/home/eng/walls/wall.dat", {"", "/home/eng/walls/", "wall", ".dat"}},
      {"wall.dat", {"", "", "wall", ".dat"}},
      {"runs/wall", {"", "runs/", "wall", ""}},
      {"runs/wall.v2.report", {"", "runs/", "wall.v2", ".repo"}},
      {"d:job.out", {"d:", "", "job", ".out"}},
  };
  for (const Case& c : cases) {
    PathParts p = split_path(c.path);
    EXPECT_EQ(p.drive, c.parts.drive) << c.path;
    EXPECT_EQ(p.directory, c.parts.directory) << c.path;
    EXPECT_EQ(p.name, c.parts.name) << c.path;
    EXPECT_EQ(p.extension, c.parts.extension) << c.path;
  }
}

TEST(TitleBlock, VersionIsCutToTwelveCharacters) {
  std::filesystem::path f = std::filesystem::temp_directory_path() / "kestra_title_block.out";
  {
    TextOut out;
    ASSERT_TRUE(out.open(f.string()));
    RunStrings s;
    s.version = "Version 12.345 beta";
    s.input = "C:\\jobs\\wall.dat";
    s.report = "C:\\jobs\\out\\wall.out";
    s.plot = "wall.plt";
    write_title_block(out, s);
    out.close();
  }
  auto lines = test::split_lines(test::read_file(f));
  std::filesystem::remove(f);
  ASSERT_GE(lines.size(), 16u);
  EXPECT_EQ(lines[4], std::string(20, ' ') + "  KESTRA for Windows, Version Version 12.3");
  EXPECT_EQ(lines[12], "     Path to file locations      : C:\\jobs\\");
  EXPECT_EQ(lines[14], "     Name of output file         : wall.out");
}

TEST(Entry, WrongGuardCodesTouchNoFile) {
  test::ScratchDir dir;
  test::write_file(dir / "NAMES.dat", "v\nr\nr\n0\nin.dat\nout.out\nout.plt\nout.log\npy\npr\n");
  test::write_file(dir / "in.dat", "t\n1 0 0 0 0 0 3 0 1 0 0 0\n10 12 5 0.01 60 12 120 5 0 0\n0\n");
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(IKESTRA(KESTRA_GUARD_CODE_1 + 1, KESTRA_GUARD_CODE_2), 1);
  EXPECT_EQ(IKESTRA(KESTRA_GUARD_CODE_1, KESTRA_GUARD_CODE_2 - 1), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "out.out"));
  EXPECT_FALSE(std::filesystem::exists(dir / "out.log"));
  EXPECT_EQ(IKESTRA(KESTRA_GUARD_CODE_1, KESTRA_GUARD_CODE_2), 0);
  std::filesystem::current_path(old);
  EXPECT_NE(test::read_file(dir / "out.out").find("END OF ANALYSIS"), std::string::npos);
  EXPECT_NE(test::read_file(dir / "out.log").find("END OF ANALYSIS"), std::string::npos);
}

// The front end finds the entry point by name in the shared library.
TEST(Entry, SharedLibraryExportsTheEntryPoint) {
  void* lib = dlopen(KESTRA_SHARED_LIB_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  using Entry = std::int32_t (*)(std::int32_t, std::int32_t);
  auto entry = reinterpret_cast<Entry>(dlsym(lib, "IKESTRA"));
  ASSERT_NE(entry, nullptr);
  test::ScratchDir dir;
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(entry(0, 0), 1);
  std::filesystem::current_path(old);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  dlclose(lib);
}

TEST(DepthPoints, PrepareAndReleaseKeepTheirStatus) {
  DepthPointTables t;
  EXPECT_FALSE(t.prepared());
  EXPECT_EQ(t.release(), 0);  // nothing to free
  EXPECT_EQ(t.prepare(2000), 0);
  EXPECT_TRUE(t.prepared());
  t.at(17, 2000) = 3.5;
  EXPECT_EQ(t.at(17, 2000), 3.5);
  EXPECT_THROW(t.at(1, 2001), std::out_of_range);
  EXPECT_EQ(t.release(), 0);
  EXPECT_EQ(t.release(), 0);
  EXPECT_FALSE(t.prepared());
  EXPECT_THROW(t.at(1, 1), std::out_of_range);
  EXPECT_EQ(t.prepare(-5), 0);
  EXPECT_EQ(t.size(), 0);
}

}  // namespace
}  // namespace kestra
