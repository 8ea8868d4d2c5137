#pragma once
// The system calls of the Windows transport (the print spooler and the code
// page conversion of receipt text), reached through one table so that a
// test can make any of them fail or watch them.
#include <windows.h>
#include <winspool.h>

namespace kx::winspool_sys {

struct SpoolerCalls {
  BOOL(WINAPI* OpenPrinterW)(LPWSTR name, LPHANDLE printer, LPPRINTER_DEFAULTSW defaults);
  DWORD(WINAPI* StartDocPrinterW)(HANDLE printer, DWORD level, LPBYTE doc_info);
  BOOL(WINAPI* StartPagePrinter)(HANDLE printer);
  BOOL(WINAPI* WritePrinter)(HANDLE printer, LPVOID buffer, DWORD count, LPDWORD written);
  BOOL(WINAPI* EndPagePrinter)(HANDLE printer);
  BOOL(WINAPI* EndDocPrinter)(HANDLE printer);
  BOOL(WINAPI* AbortPrinter)(HANDLE printer);
  BOOL(WINAPI* ClosePrinter)(HANDLE printer);
  BOOL(WINAPI* EnumPrintersW)(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                              LPDWORD returned);
  int(WINAPI* WideCharToMultiByte)(UINT code_page, DWORD flags, LPCWCH wide, int wide_count, LPSTR bytes,
                                   int byte_count, LPCCH default_char, LPBOOL used_default);
};

SpoolerCalls& Calls();           // the table in use
const SpoolerCalls& RealCalls();  // the system's own

}  // namespace kx::winspool_sys
