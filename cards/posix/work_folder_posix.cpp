// The work folder lies under the login's runtime folder (memory-backed,
// private to the user, emptied at logout); without one, under the user's
// cache folder. The folder is opened without following a link and checked
// through the open descriptor, so nobody can swap it for another one between
// the check and the change of folder.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "../card_functions.h"
#include "card_system_calls.h"

namespace kx {
namespace {

constexpr const char* kFolderName = "storeshell-cards";

bool IsOwnFolder(const char* path) {
  auto& calls = sys::CardSystemCalls();
  const int fd = calls.open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool own = calls.fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
  ::close(fd);
  return own;
}

bool Absolute(const char* path) { return path != nullptr && path[0] == '/'; }

// The folder that holds the work folder, and whether it may need creating.
std::string BaseFolder(bool& is_runtime) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  is_runtime = Absolute(runtime) && IsOwnFolder(runtime);
  if (is_runtime) return runtime;
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (Absolute(cache)) return cache;
  const char* home = std::getenv("HOME");
  if (Absolute(home)) return std::string(home) + "/.cache";
  return {};
}

bool Fail(std::string& error_text, const std::string& what, const std::string& path, int error) {
  error_text = what + " " + path + ": " + std::strerror(error);
  return false;
}

}  // namespace

std::string CardWorkFolderPath() {
  bool is_runtime = false;
  const std::string base = BaseFolder(is_runtime);
  return base.empty() ? std::string() : base + "/" + kFolderName;
}

bool EnterCardWorkFolder(std::string& error_text) {
  auto& calls = sys::CardSystemCalls();
  error_text.clear();
  bool is_runtime = false;
  const std::string base = BaseFolder(is_runtime);
  if (base.empty()) {
    error_text = "no folder for the card readers' work files: neither XDG_RUNTIME_DIR nor HOME is usable";
    return false;
  }
  if (!is_runtime && calls.mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) {
    return Fail(error_text, "cannot create", base, errno);
  }
  const std::string path = base + "/" + kFolderName;
  if (calls.mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return Fail(error_text, "cannot create", path, errno);
  const int fd = calls.open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Fail(error_text, "cannot open the folder", path, errno);
  struct stat st {};
  bool ok = false;
  if (calls.fstat(fd, &st) != 0) {
    Fail(error_text, "cannot examine", path, errno);
  } else if (st.st_uid != ::geteuid()) {
    error_text = path + " belongs to another user";
  } else if ((st.st_mode & 07777) != 0700 && calls.fchmod(fd, 0700) != 0) {
    Fail(error_text, "cannot make private", path, errno);
  } else if (calls.fchdir(fd) != 0) {
    Fail(error_text, "cannot enter", path, errno);
  } else {
    ok = true;
  }
  ::close(fd);
  return ok;
}

}  // namespace kx
