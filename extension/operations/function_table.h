#pragma once
// The functions of KXExt, in the order they are added to every operation
// object, with the number of texts each takes.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace kx {

enum class Operation : std::size_t {
  Test,
  PosPrint,
  GetPrintSet,
  GetIDCard,
  GetAppPath,
  OpenCapture,
  GetICCard,
  FPinit,
  FPreg,
  FPindentify,
  FPend,
};

struct FunctionEntry {
  std::string_view name;
  std::size_t parameter_count;
  Operation operation;
  std::string_view parameters;  // the parameter names pages know, comma-separated
};

inline constexpr std::string_view kObjectName = "KXExt";

inline constexpr std::array<FunctionEntry, 11> kFunctionTable = {{
    {"Test", 1, Operation::Test, "inStr"},
    {"PosPrint", 1, Operation::PosPrint, "PrtJson"},
    {"GetPrintSet", 0, Operation::GetPrintSet, ""},
    {"GetIDCard", 0, Operation::GetIDCard, ""},
    {"GetAppPath", 0, Operation::GetAppPath, ""},
    {"OpenCapture", 2, Operation::OpenCapture, "openType, CallbackFun"},
    {"GetICCard", 0, Operation::GetICCard, ""},
    {"FPinit", 2, Operation::FPinit, "FPver, CallbackFun"},
    {"FPreg", 1, Operation::FPreg, "CallbackFun"},
    {"FPindentify", 1, Operation::FPindentify, "CallbackFun"},
    {"FPend", 0, Operation::FPend, ""},
}};

std::optional<FunctionEntry> FindFunction(std::string_view name);

}  // namespace kx
