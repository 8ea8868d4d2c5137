/*
 * Supplies the print settings dialog with its fixed lists, maps a stored settings record to list
 * positions, and writes a chosen set back. SelectStored looks up each stored text with FindEntry.
 * A stored value that differs only in letter case still selects its entry, and an unknown one
 * gives -1. SavePrintSet writes to the PrintSet section and reloads the record only after all
 * three writes succeed.
 */
#include "print_set_model.h"

#include "text_case.h"

namespace kx {

const std::vector<std::string>& PrinterTypeEntries() {
  static const std::vector<std::string> entries = {
      "通用打印机", "爱普生TM210\\220", "佳博GP-76XX", "佳博GP-80XXX", "思普瑞特SP-POS76II",
      "北洋",       "芯烨",             "公达",       "研科"};
  return entries;
}

const std::vector<std::string>& PaperEntries() {
  static const std::vector<std::string> entries = {"58", "76", "80"};
  return entries;
}

// A linear scan, so with repeated entries the first match wins; for example, text "80" in
// PaperEntries gives 2.
int FindEntry(const std::vector<std::string>& entries, std::string_view text) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (SameTextIgnoringCase(entries[i], text)) return static_cast<int>(i);
  return -1;
}

PrintSetSelection SelectStored(const std::vector<std::string>& printers, const TShellSettings& settings) {
  return {FindEntry(printers, settings.PrtName.Text()), FindEntry(PrinterTypeEntries(), settings.PrtTypeName.Text()),
          FindEntry(PaperEntries(), settings.PrtPager.Text())};
}

Result SavePrintSet(const std::string& ini_path, std::string_view printer, std::string_view type,
                    std::string_view paper, TShellSettings& settings) {
  const std::pair<const char*, std::string_view> keys[] = {
      {"PrtName", printer}, {"PrtTypeName", type}, {"PrtPager", paper}};
  for (const auto& [key, value] : keys) {
    // Returning early leaves settings unreloaded, so the record keeps the values it held before
    // the save.
    if (Result r = WriteIniString(ini_path, "PrintSet", key, value); !r) return r;
  }
  LoadSettings(settings);
  return Result::Ok();
}

}  // namespace kx
