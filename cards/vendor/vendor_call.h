#pragma once
// Calling convention of the counter's vendor libraries: on 32-bit Windows
// they use the standard Windows convention (callee cleans the stack, names
// exported without decoration); everywhere else the platform's C convention.
#if defined(_WIN32) && !defined(_WIN64)
#define KX_VENDOR_CALL __stdcall
#else
#define KX_VENDOR_CALL
#endif

#if defined(_WIN32) && defined(KX_BUILDING_STANDIN)
#define KX_VENDOR_API __declspec(dllexport)
#elif defined(KX_BUILDING_STANDIN)
#define KX_VENDOR_API __attribute__((visibility("default")))
#else
#define KX_VENDOR_API
#endif
