// Jobs per second from job text to printer bytes for a 30-line receipt:
// PosPrint into the in-memory spooler, measured in the same run as the npm
// libraries a web developer would use to build the same receipt's bytes.
//   receipt_throughput [SECONDS]      (the npm side needs: cd bench/printing && npm ci)
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "bench_common.h"
#include "printing/kx_pos_print.h"
#include "printing/memory_spooler.h"
#include "printing/print_jobs.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs node on the npm side; returns its report lines, the faster library's
// microseconds per job in `fastest_us`.
std::string RunNpmSide(double seconds, double& fastest_us) {
  const std::string command =
      std::string("node '") + KX_NPM_BENCH + "' '" + KX_RECEIPT_JOB + "' " + std::to_string(seconds) + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "node could not be started\n";
  std::string out;
  char line[512];
  while (fgets(line, sizeof line, pipe)) {
    out += line;
    char name[64];
    double jobs = 0, us = 0;
    if (std::sscanf(line, "%63s %lf jobs/s %lf us/job", name, &jobs, &us) == 3 && (fastest_us == 0 || us < fastest_us)) {
      fastest_us = us;
    }
  }
  pclose(pipe);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
  const std::string job = kx::bench::ReadFile(KX_RECEIPT_JOB);
  const kx::TShellSettings printer = kx::bench::Printer("POS");
  kx::MemorySpooler spooler;
  spooler.RecordWrites(false);
  kx::TKxPosPrint driver(spooler);

  std::size_t bytes = 0;
  for (int i = 0; i < 1000; ++i) {  // warm-up
    spooler.Documents().clear();
    if (kx::PosPrint(job, printer, driver) != kx::kAnswerPrinted) {
      std::cerr << "the receipt did not print\n";
      return 1;
    }
    bytes = spooler.Documents().back().bytes.size();
  }
  std::size_t jobs = 0;
  const auto start = Clock::now();
  auto now = start;
  while (kx::bench::Seconds(now - start) < seconds) {
    for (int i = 0; i < 1000; ++i) {
      spooler.Documents().clear();
      kx::PosPrint(job, printer, driver);
    }
    jobs += 1000;
    now = Clock::now();
  }
  const double elapsed = kx::bench::Seconds(now - start);
  const double us = elapsed / static_cast<double>(jobs) * 1e6;
  std::printf("receipt: 30 lines, %zu bytes of job text, %zu bytes to the printer\n", job.size(), bytes);
  std::printf("PosPrint (in-memory spooler) %.0f jobs/s %.2f us/job\n", static_cast<double>(jobs) / elapsed, us);

  double fastest_us = 0;
  if (!std::getenv("KX_BENCH_NO_NPM")) std::cout << RunNpmSide(seconds, fastest_us);
  if (fastest_us > 0) std::printf("PosPrint is %.0fx the faster npm library\n", fastest_us / us);
  return 0;
}
