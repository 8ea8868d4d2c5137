/*
 * Process entry point: hands the arguments to RunStoreShell and returns its exit code.
 */
#include "store_shell.h"

int main(int argc, char** argv) { return kx::RunStoreShell(argc, argv); }
