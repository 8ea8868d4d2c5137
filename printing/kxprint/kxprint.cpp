// kxprint: prints a receipt job through the same path as the page function
// PosPrint, or lists the printers. For technicians and benchmarks.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "command_line.h"
#include "printing/job_text.h"
#include "printing/print_jobs.h"
#include "printing/spooler.h"

namespace {

// kPrinted is also the success code for --help and --list.
enum ExitCode { kPrinted = 0, kNotPrinted = 1, kUsage = 2, kNoInput = 3 };

// At most one byte more than a job may hold: a longer job is refused as
// malformed without reading all of it.
bool ReadJob(const std::string& file, std::string& text) {
  const std::size_t limit = kx::kMaxJobTextBytes + 1;
  std::istream* in = &std::cin;
  std::ifstream stream;
  if (file != "-") {
    stream.open(file, std::ios::binary);
    if (!stream) return false;
    in = &stream;
  }
  // For example, a 2 MB file yields 1,048,577 bytes. That is one more than kMaxJobTextBytes, which
  // the job parser then rejects.
  text.resize(limit);
  in->read(text.data(), static_cast<std::streamsize>(limit));
  // Reaching the end of input before the limit sets eof and fail but not bad, so a short file is
  // still accepted; gcount gives the bytes read.
  if (in->bad()) return false;
  text.resize(static_cast<std::size_t>(in->gcount()));
  return true;
}

int List() {
  const auto printers = kx::SystemSpooler().ListPrinters();
  // nullopt means the spooler could not be asked. An empty list prints nothing and still succeeds.
  if (!printers) {
    std::cerr << "kxprint: cannot ask the print spooler for its printers\n";
    return kNotPrinted;
  }
  for (const auto& name : *printers) std::cout << name << '\n';
  return kPrinted;
}

int Print(const kx::kxprint::Options& options) {
  std::string job;
  if (!ReadJob(options.job_file, job)) {
    std::cerr << "kxprint: cannot read " << (options.job_file == "-" ? "standard input" : options.job_file) << '\n';
    return kNoInput;
  }
  // If --type or --paper was not given, its setting is passed on as an empty string.
  kx::TShellSettings printer;
  printer.PrtName.Assign(options.printer);
  printer.PrtTypeName.Assign(options.type);
  printer.PrtPager.Assign(options.paper);
  const std::string answer = kx::PosPrint(job, printer);
  std::cout << answer << '\n';
  // Only the exact printed answer gives exit code 0. The answer text is written to standard output
  // in every case.
  if (answer == kx::kAnswerPrinted) return kPrinted;
  if (answer == kx::kAnswerMalformedJob) {
    std::cerr << "kxprint: the job is not a JSON object with a \"prtLines\" array\n";
  } else if (answer == kx::kAnswerCannotOpenPrinter) {
    std::cerr << "kxprint: cannot open printer " << options.printer << '\n';
  } else {
    std::cerr << "kxprint: the print spooler did not accept the job\n";
  }
  return kNotPrinted;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = kx::kxprint::ParseCommandLine(kx::kxprint::ProgramArguments(argc, argv), error);
  if (!options) {
    std::cerr << "kxprint: " << error << '\n' << kx::kxprint::kUsage;
    return kUsage;
  }
  if (options->help) {
    std::cout << kx::kxprint::kUsage;
    return kPrinted;
  }
  const int code = options->list ? List() : Print(*options);
  std::cout.flush();
  // A failed write to standard output turns even a printed job into kNotPrinted.
  return std::cout ? code : kNotPrinted;
}
