#pragma once
// IC card reader library kxrf35.
#include "vendor_call.h"

#ifdef __cplusplus
extern "C" {
#endif

// Answers a reader handle that is only handed back to RF_readIC.
KX_VENDOR_API int KX_VENDOR_CALL RF_open(void);
// Answers the address of a reference to the card text (a pointer-sized
// variable; 32 bits on the 32-bit deliverable). A zero reference is an empty
// text; otherwise it points at the first character, and the 12 bytes in
// front of it hold the code page (16 bits, at -12) and the length in bytes
// (32 bits, at -4). The library keeps the text.
KX_VENDOR_API const char* const* KX_VENDOR_CALL RF_readIC(int handle);
KX_VENDOR_API void KX_VENDOR_CALL RF_close(void);

#ifdef __cplusplus
}
#endif
