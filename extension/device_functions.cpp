// The device functions offered to pages: the receipt printer and the two
// card readers, each reading what it needs afresh on every call.
#include "device_functions.h"

#include "cards/card_functions.h"
#include "printing/print_jobs.h"

namespace kx {

std::string PosPrintFromPage(const std::string& json) { return PosPrintFromSharedBlock(json); }
std::string GetPrintSetFromPage() { return GetPrintSetFromSharedBlock(); }
std::string GetIDCardFromPage() { return GetIDCard(); }
std::string GetICCardFromPage() { return GetICCard(); }

}  // namespace kx
