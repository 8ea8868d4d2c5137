/* The vendor declarations are C: a C translation unit takes their
   addresses with the calling convention they declare. */
#include "cards/vendor/kxrf35.h"
#include "cards/vendor/sdtapi.h"
#include "cards/vendor/wltrs.h"

int kx_vendor_declarations_in_c(void) {
  int (KX_VENDOR_CALL *open_port)(int) = SDT_OpenPort;
  int (KX_VENDOR_CALL *get_bmp)(char*, int) = GetBmp;
  const char* const* (KX_VENDOR_CALL *read_ic)(int) = RF_readIC;
  return open_port != 0 && get_bmp != 0 && read_ic != 0;
}
