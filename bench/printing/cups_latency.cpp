// Time of one PosPrint of a 30-line receipt into a raw queue of a private
// CUPS scheduler, against `lp -o raw` of the same bytes into the same queue.
// Each submission is timed until the spooler has accepted the job; the
// queue is drained (the capture listener has the document) between rounds.
//   cups_latency [ROUNDS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <vector>

#include <unistd.h>

#include "bench_common.h"
#include "printing/kx_pos_print.h"
#include "printing/memory_spooler.h"
#include "printing/print_jobs.h"
#include "tests/functional/cups/private_cups.h"

namespace {

using Clock = std::chrono::steady_clock;
using kx::test::RunProgram;

struct Stats {
  double median_ms, mean_ms, min_ms;
};

Stats Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double v : ms) sum += v;
  return {ms[ms.size() / 2], sum / static_cast<double>(ms.size()), ms.front()};
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  char folder[] = "/tmp/kx-bench-cups.XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string state = std::string(folder) + "/state.env";
  if (RunProgram({KX_CUPSD_START, state}).exit_code != 0) {
    std::cerr << "private cupsd did not start\n";
    return 1;
  }
  kx::test::Scheduler scheduler;
  kx::test::ReadSchedulerState(state, scheduler);
  kx::test::PrivateCups::Use(scheduler);
  int code = 0;
  {
    kx::test::CaptureListener listener;
    kx::test::RawQueue queue(listener.port(), "bench");
    const std::string job = kx::bench::ReadFile(KX_RECEIPT_JOB);
    const kx::TShellSettings printer = kx::bench::Printer(queue.name());

    // The same bytes for lp, as PosPrint builds them.
    kx::MemorySpooler memory({queue.name()});
    kx::TKxPosPrint memory_driver(memory);
    kx::PosPrint(job, printer, memory_driver);
    const std::string bytes_file = std::string(folder) + "/receipt.bin";
    std::ofstream(bytes_file, std::ios::binary) << memory.Documents().at(0).bytes;

    std::vector<double> pos_print, lp;
    std::size_t delivered = 0;
    for (int i = 0; i < rounds + 2 && code == 0; ++i) {  // the first two warm up
      auto t0 = Clock::now();
      const std::string answer = kx::PosPrint(job, printer);
      auto t1 = Clock::now();
      if (answer != kx::kAnswerPrinted || listener.WaitFor(++delivered).size() != delivered) code = 1;
      auto t2 = Clock::now();
      const auto r = RunProgram({"lp", "-d", queue.name(), "-o", "raw", bytes_file});
      auto t3 = Clock::now();
      if (r.exit_code != 0 || listener.WaitFor(++delivered).size() != delivered) code = 1;
      if (i >= 2) {
        pos_print.push_back(kx::bench::Seconds(t1 - t0) * 1e3);
        lp.push_back(kx::bench::Seconds(t3 - t2) * 1e3);
      }
    }
    if (code == 0) {
      const auto a = Summarise(pos_print), b = Summarise(lp);
      std::printf("%d rounds, %zu bytes per receipt, private cupsd, raw queue to a socket on 127.0.0.1\n", rounds,
                  memory.Documents().at(0).bytes.size());
      std::printf("PosPrint      median %.2f ms  mean %.2f ms  min %.2f ms\n", a.median_ms, a.mean_ms, a.min_ms);
      std::printf("lp -o raw     median %.2f ms  mean %.2f ms  min %.2f ms\n", b.median_ms, b.mean_ms, b.min_ms);
    } else {
      std::cerr << "a job was not delivered\n";
    }
  }
  RunProgram({KX_CUPSD_STOP, state});
  unlink((std::string(folder) + "/receipt.bin").c_str());
  rmdir(folder);
  return code;
}
