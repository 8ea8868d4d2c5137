/*
 * Forks and execs Xvfb with -displayfd pointing at a pipe, then reads the display number Xvfb
 * writes there up to a newline.
 */
#include "virtual_display.h"

#include <unistd.h>

namespace kx::test {

pid_t StartVirtualDisplay(const std::string& screen, std::string& display) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // Closing the parent's write end makes a failed exec (exit 127) show up as end-of-file and an
  // empty number, answering -1, instead of blocking the read.
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return -1;
  display = ":" + number;
  return pid;
}

}  // namespace kx::test
