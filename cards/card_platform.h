#pragma once
// What the card readers need from the platform; posix/ and win32/ hold the
// implementations.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kx {

// Copies size bytes of this process's memory from address to out without
// faulting: false when any of them is not readable (out is then undefined).
bool CopyOwnMemory(std::uintptr_t address, std::size_t size, void* out);

}  // namespace kx
