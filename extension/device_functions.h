#pragma once
// The device functions that KXExt offers pages, as the printing and card
// reader modules provide them. Each answers a JSON text and catches its own
// failures.
#include <string>

namespace kx {

std::string PosPrintFromPage(const std::string& json);
std::string GetPrintSetFromPage();
std::string GetIDCardFromPage();
std::string GetICCardFromPage();

}  // namespace kx
