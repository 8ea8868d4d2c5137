#pragma once
// Text for the printer: the counter printers and the printer types we serve
// expect code page 936 (GBK). Inside the program every text is UTF-8.
#include <string>
#include <string_view>

namespace kx {

// Appends `utf8` to `out` in the printer's code page. A character the code
// page lacks, and a byte that is not UTF-8, becomes what the conversion
// substitutes ('?'); nothing is dropped silently. False, with `out` as it
// was, only when the conversion itself is unavailable.
bool AppendPrinterText(std::string_view utf8, std::string& out);

// The platform's conversion, for text that is not plain ASCII.
bool AppendCodePageText(std::string_view utf8, std::string& out);

}  // namespace kx
