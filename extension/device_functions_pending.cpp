// Stand-in for the device functions until the printing and card reader
// modules are linked in: every call answers that the device is not
// available, in the form the page already understands.
#include "device_functions.h"

namespace kx {
namespace {
constexpr const char* kNotAvailable = "{\"Status\":false,\"errMsg\":\"not available\"}";
}

std::string PosPrintFromPage(const std::string&) { return kNotAvailable; }
std::string GetPrintSetFromPage() { return kNotAvailable; }
std::string GetIDCardFromPage() { return kNotAvailable; }
std::string GetICCardFromPage() { return "{\"Status\":false}"; }

}  // namespace kx
