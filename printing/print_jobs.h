#pragma once
// The print job functions that pages call through KXExt: PosPrint prints a
// receipt described by a JSON job text, GetPrintSet tells the page which
// printer is configured and how many characters fit on a line. Both answer
// JSON texts and never throw.
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/settings/shell_settings.h"

namespace kx {

class TKxPosPrint;

// Answers of PosPrint.
inline constexpr std::string_view kAnswerPrinted = R"({"Status":true})";
inline constexpr std::string_view kAnswerMalformedJob = R"({"Status":false,"errMsg":"传入打印字符串有误"})";
inline constexpr std::string_view kAnswerCannotOpenPrinter = R"({"Status":false,"errMsg":"不能启动打印机"})";
inline constexpr std::string_view kAnswerJobNotSubmitted = R"({"Status":false,"errMsg":"打印任务提交失败"})";

// Prints the job on the printer of `printer` (PrtName, PrtTypeName,
// PrtPager) through the process's driver, PosPrinter().
std::string PosPrint(std::string_view prt_json, const TShellSettings& printer);
// The same through the given driver (tests, benchmarks, kxprint).
std::string PosPrint(std::string_view prt_json, const TShellSettings& printer, TKxPosPrint& driver);

// {"PrtName":…,"PrtTypeName":…,"PrtPaper":…,"tmpRowByte":…}
std::string GetPrintSet(const TShellSettings& printer);
std::string GetPrintSet(const TShellSettings& printer, TKxPosPrint& driver);

// As render processes call them: the printer settings are read afresh from
// the shared settings block on every call. When the block cannot be read the
// settings are empty (PosPrint then answers that it cannot open the printer).
std::string PosPrintFromSharedBlock(std::string_view prt_json);
std::string GetPrintSetFromSharedBlock();

// The paper width text read as an integer; 58 when it is not one.
std::int32_t PaperWidthOf(std::string_view prt_pager);

}  // namespace kx
