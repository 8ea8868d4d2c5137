/*
 * Helpers that give each settings test its own temporary folder, read and write whole files as raw
 * bytes, and make names for shared blocks that don't collide between tests or processes.
 */
#include "test_files.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>

namespace kx::test {
namespace {
std::string RandomSuffix() {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  // The counter keeps suffixes distinct within one process even if the random device repeats a
  // value.
  return std::to_string(rd()) + "_" + std::to_string(counter++);
}
}  // namespace

ScratchDir::ScratchDir() : path_(std::filesystem::temp_directory_path() / ("kxtest_" + RandomSuffix())) {
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Owner permissions are added back first, so a test that left the folder read-only still gets it
  // removed; errors go to ec, so the destructor never throws.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string ScratchDir::file(const std::string& name) const { return (path_ / name).string(); }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // Truncation makes the file hold exactly these bytes, with nothing left over from an earlier,
  // longer write.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string UniqueBlockName() {
#ifdef _WIN32
  return "KXBrowserMapTest_" + RandomSuffix();
#else
  return "/KXBrowserMapTest_" + RandomSuffix();
#endif
}

}  // namespace kx::test
