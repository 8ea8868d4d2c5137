#pragma once
// ID photo decoder WltRS: turns the encoded photo file into "zp.bmp".
#include "vendor_call.h"

#ifdef __cplusplus
extern "C" {
#endif

// connection_kind: 2 for a reader on a USB port, 1 for a serial port.
// Answers 1 on success; 0, -1, -2, -3, -4 and -6 name problems.
KX_VENDOR_API int KX_VENDOR_CALL GetBmp(char* photo_file, int connection_kind);

#ifdef __cplusplus
}
#endif
