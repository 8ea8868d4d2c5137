/*
 * Finds a KXExt function by exact, case-sensitive name and answers a copy of its entry, or
 * nothing.
 */
#include "function_table.h"

namespace kx {

std::optional<FunctionEntry> FindFunction(std::string_view name) {
  for (const auto& entry : kFunctionTable)
    if (entry.name == name) return entry;
  return std::nullopt;
}

}  // namespace kx
