// CUPS destinations, as the spooler lists them (it honours CUPS_SERVER).
#include <cups/cups.h>

#include "../installed_printers.h"

namespace kx {

std::vector<std::string> InstalledPrinters() {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    // A named instance is a set of options on a queue, not another printer.
    if (dests[i].instance) continue;
    names.emplace_back(dests[i].name);
  }
  cupsFreeDests(count, dests);
  return names;
}

}  // namespace kx
