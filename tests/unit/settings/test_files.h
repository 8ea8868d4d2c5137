#pragma once
// Scratch folders and whole-file helpers for the settings tests.
#include <filesystem>
#include <string>

namespace kx::test {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// A name for the shared block that no other test or instance uses.
std::string UniqueBlockName();

}  // namespace kx::test
