#pragma once
// Resident ID card reader library sdtapi, as this program calls it. Only the
// functions used here are declared. Ports 1001-1016 are USB ports, 1 and 2
// serial ports.
#include "vendor_call.h"

#ifdef __cplusplus
extern "C" {
#endif

// Answers 144 when the port opened.
KX_VENDOR_API int KX_VENDOR_CALL SDT_OpenPort(int port);
// The answer is not used.
KX_VENDOR_API int KX_VENDOR_CALL SDT_ClosePort(int port);
// Answers 159 when a card lies on the reader; fills the card's management
// number into management_number (the library decides its size).
KX_VENDOR_API int KX_VENDOR_CALL SDT_StartFindIDCard(int port, unsigned char* management_number,
                                                     int if_open);
// Answers 144 when the card was selected; fills its serial number.
KX_VENDOR_API int KX_VENDOR_CALL SDT_SelectIDCard(int port, unsigned char* serial_number, int if_open);
// Answers 144 when the card's text record and encoded photo were written to
// the two files; the two lengths are 0 on entry.
KX_VENDOR_API int KX_VENDOR_CALL SDT_ReadBaseMsgToFile(int port, char* text_file, unsigned int* text_length,
                                                       char* photo_file, unsigned int* photo_length,
                                                       int if_open);

#ifdef __cplusplus
}
#endif
