#pragma once
// The program block of StoreShell.
namespace kx {

// Runs StoreShell to its end and answers the process's exit code.
int RunStoreShell(int argc, char** argv);

}  // namespace kx
