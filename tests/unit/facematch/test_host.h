/* The host's objects for the export tests: FMStream/FMBitmap records on
 * Linux, IStream and DIB sections on Windows. */
#ifndef FACEMATCH_TEST_HOST_H
#define FACEMATCH_TEST_HOST_H

#include <stddef.h>
#include <stdint.h>

#include "facematch.h"

FMStreamRef test_stream(const uint8_t *bytes, size_t size);
int64_t test_stream_position(FMStreamRef stream);
void test_stream_free(FMStreamRef stream);

/* A 24-bit bitmap; rows stored top-down or bottom-up. */
FMBitmapRef test_bitmap(int32_t width, int32_t height, int top_down);
uint8_t *test_bitmap_pixel(FMBitmapRef bitmap, int32_t x, int32_t y); /* y from the top */
void test_bitmap_free(FMBitmapRef bitmap);

/* A new empty folder, with a trailing separator, for model files. */
const char *test_model_folder(void);
void test_remove_folder(const char *folder);

#endif
