#pragma once
// The Windows calls of FaceMatch, reached through one table so that a test
// can fake the clock or make a call fail.
#include <windows.h>
#include <bcrypt.h>

namespace fm::sys {

struct FaceMatchCalls {
  void(WINAPI* GetLocalTime)(LPSYSTEMTIME time);
  int(WINAPI* GetLocaleInfoA)(LCID locale, LCTYPE type, LPSTR data, int size);
  DWORD(WINAPI* GetEnvironmentVariableA)(LPCSTR name, LPSTR buffer, DWORD size);
  NTSTATUS(WINAPI* BCryptOpenAlgorithmProvider)(BCRYPT_ALG_HANDLE* algorithm, LPCWSTR id,
                                                LPCWSTR implementation, ULONG flags);
  int(WINAPI* GetObjectW)(HANDLE object, int size, LPVOID data);
};

FaceMatchCalls& Calls();           // the table in use
const FaceMatchCalls& RealCalls();  // the system's own

}  // namespace fm::sys
