#pragma once
// What the print settings dialog shows and saves, apart from any toolkit:
// the fixed lists, the selection of stored values, and the save sequence.
#include <string>
#include <string_view>
#include <vector>

#include "shell/settings/shell_settings.h"

namespace kx {

// Printer type names the driver knows, in the order the dialog offers them.
const std::vector<std::string>& PrinterTypeEntries();
// Paper widths the driver distinguishes.
const std::vector<std::string>& PaperEntries();

// Index of the entry equal to text, letter case ignored; -1 when none is.
int FindEntry(const std::vector<std::string>& entries, std::string_view text);

struct PrintSetSelection {
  int printer = -1;  // -1: nothing selected
  int type = -1;
  int paper = -1;
};

// The selection the dialog shows for a settings record.
PrintSetSelection SelectStored(const std::vector<std::string>& printers, const TShellSettings& settings);

// Writes PrtName, PrtTypeName and PrtPager one at a time, then reloads the
// record. Stops at the first failed write: the keys before it stay written
// and the record is not reloaded.
Result SavePrintSet(const std::string& ini_path, std::string_view printer, std::string_view type,
                    std::string_view paper, TShellSettings& settings);

}  // namespace kx
