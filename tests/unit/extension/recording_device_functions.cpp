// Stand-in device functions for the operation tests: each answers a text
// naming itself and what it was given, so a test sees which one ran.
#include "extension/device_functions.h"

namespace kx {

std::string PosPrintFromPage(const std::string& json) { return "PosPrint(" + json + ")"; }
std::string GetPrintSetFromPage() { return "GetPrintSet()"; }
std::string GetIDCardFromPage() { return "GetIDCard()"; }
std::string GetICCardFromPage() { return "GetICCard()"; }

}  // namespace kx
