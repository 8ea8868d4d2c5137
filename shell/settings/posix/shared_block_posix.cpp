// The shared settings block on POSIX: a shared memory object whose name is
// local to the login session. The browser process holds an exclusive lock on
// it for as long as it runs, which makes the block the single-instance
// guard: the lock dies with the process, so a crashed instance never blocks
// the next start, and the next start takes the stale block over.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../shared_block_layout.h"
#include "../shell_settings.h"
#include "system_calls.h"

namespace kx {
namespace {

struct Owned {
  int fd = -1;
  unsigned char* view = nullptr;
  std::string name;
};

Owned& Kept() {
  static Owned owned;
  return owned;
}

std::string& NameOverride() {
  static std::string name;
  return name;
}

// Keeps only characters that are safe in a shared memory object name.
std::string Sanitize(const char* text) {
  std::string out;
  for (const char* p = text; *p && out.size() < 64; ++p) {
    const char c = *p;
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    out += ok ? c : '_';
  }
  return out;
}

// What identifies this login: the login manager's session, else the display.
std::string SessionKey() {
  for (const char* var : {"XDG_SESSION_ID", "WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* v = std::getenv(var);
    if (v && *v) return Sanitize(v);
  }
  return "console";
}

bool SameObject(int fd, const std::string& name) {
  // The name may have been unlinked by an instance that was just closing;
  // a lock on a nameless object would guard nothing.
  const int again = sys::Calls().shm_open(name.c_str(), O_RDONLY, 0);
  if (again < 0) return false;
  struct stat a{}, b{};
  const bool same = fstat(fd, &a) == 0 && fstat(again, &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev;
  close(again);
  return same;
}

// Start-up stops quietly only for a running instance; any other reason is
// said on standard error, or the operator would see nothing happen.
bool Refuse(const std::string& name, const char* what) {
  std::fprintf(stderr, "StoreShell: cannot %s the shared memory object %s: %s\n", what, name.c_str(),
               std::strerror(errno));
  return false;
}

// The name lies where every user may create objects: only a block this user
// made carries this user's settings.
bool OwnBlock(int fd, struct stat& st) { return sys::Calls().fstat(fd, &st) == 0 && st.st_uid == geteuid(); }

}  // namespace

std::string SharedBlockName() {
  if (!NameOverride().empty()) return NameOverride();
  return "/KXBrowserMap." + std::to_string(getuid()) + "." + SessionKey();
}

void UseSharedBlockName(std::string name) { NameOverride() = std::move(name); }

bool CreateSharedBlock() {
  Owned& kept = Kept();
  if (kept.fd >= 0) return false;
  const std::string name = SharedBlockName();
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = sys::Calls().shm_open(name.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return Refuse(name, "open");
    struct stat st {};
    if (!OwnBlock(fd, st)) {
      close(fd);
      std::fprintf(stderr, "StoreShell: the shared memory object %s belongs to another user\n", name.c_str());
      return false;
    }
    if (sys::Calls().flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return false;  // another instance holds it
    }
    if (!SameObject(fd, name)) {
      close(fd);
      continue;
    }
    if (sys::Calls().ftruncate(fd, kSharedBlockSize) != 0) {
      Refuse(name, "size");
      close(fd);
      return false;
    }
    kept.fd = fd;
    kept.name = name;
    return true;
  }
  return false;
}

bool PublishSettings(const TShellSettings& settings) {
  Owned& kept = Kept();
  if (kept.fd < 0) return false;
  if (!kept.view) {
    void* view = sys::Calls().mmap(nullptr, kSharedBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, kept.fd, 0);
    if (view == MAP_FAILED) return false;
    kept.view = static_cast<unsigned char*>(view);
  }
  // A block taken over from a crashed instance is rewritten from scratch.
  std::memset(kept.view, 0, kSharedBlockSize);
  block::WriteSlots(kept.view, settings);
  return true;
}

bool ReadSharedBlock(TShellSettings& settings) {
  const int fd = sys::Calls().shm_open(SharedBlockName().c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  struct stat st{};
  if (!OwnBlock(fd, st) || st.st_size < static_cast<off_t>(kSharedBlockSize)) {
    close(fd);
    return false;
  }
  void* view = sys::Calls().mmap(nullptr, kSharedBlockSize, PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  if (view == MAP_FAILED) return false;
  block::ReadSlots(static_cast<const unsigned char*>(view), settings);
  munmap(view, kSharedBlockSize);
  return true;
}

void CloseSharedBlock() {
  Owned& kept = Kept();
  if (kept.view) munmap(kept.view, kSharedBlockSize);
  if (kept.fd >= 0) {
    // Unlink while still holding the lock, so the name never points at a
    // block that nobody owns.
    sys::Calls().shm_unlink(kept.name.c_str());
    close(kept.fd);
  }
  kept = Owned{};
}

}  // namespace kx
