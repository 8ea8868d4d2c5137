#pragma once
// The printers installed on this computer, local and network, in the order
// the system lists them.
#include <string>
#include <vector>

namespace kx {

std::vector<std::string> InstalledPrinters();

}  // namespace kx
