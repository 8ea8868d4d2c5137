/* Builds BMP files in memory for the tests (C and C++). */
#ifndef FACEMATCH_TEST_BMP_H
#define FACEMATCH_TEST_BMP_H

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

static inline void test_put16(uint8_t *p, uint32_t v) { p[0] = (uint8_t)v; p[1] = (uint8_t)(v >> 8); }
static inline void test_put32(uint8_t *p, uint32_t v) {
    p[0] = (uint8_t)v; p[1] = (uint8_t)(v >> 8); p[2] = (uint8_t)(v >> 16); p[3] = (uint8_t)(v >> 24);
}

/* Writes the file header and a 40-byte info header; gives 54. */
static inline size_t test_bmp_headers(uint8_t *out, int32_t width, int32_t height, int bits,
                                      uint32_t compression, uint32_t data_offset,
                                      uint32_t image_size, uint32_t colours) {
    memset(out, 0, 54);
    out[0] = 'B'; out[1] = 'M';
    test_put32(out + 2, data_offset + image_size);
    test_put32(out + 10, data_offset);
    test_put32(out + 14, 40);
    test_put32(out + 18, (uint32_t)width);
    test_put32(out + 22, (uint32_t)height);
    test_put16(out + 26, 1);
    test_put16(out + 28, (uint32_t)bits);
    test_put32(out + 30, compression);
    test_put32(out + 34, image_size);
    test_put32(out + 46, colours);
    return 54;
}

/* A 24-bit BMP of width x height pixels given top row first as
 * blue-green-red; stored bottom-up unless top_down. The caller frees it. */
static inline uint8_t *test_bmp24(int32_t width, int32_t height, int top_down,
                                  const uint8_t *bgr, size_t *size) {
    const size_t stride = ((size_t)width * 3 + 3) / 4 * 4;
    const size_t data = stride * (size_t)height;
    uint8_t *out = (uint8_t *)calloc(1, 54 + data);
    test_bmp_headers(out, width, top_down ? -height : height, 24, 0, 54, (uint32_t)data, 0);
    for (int32_t y = 0; y < height; y++) {
        const int32_t stored = top_down ? y : height - 1 - y;
        memcpy(out + 54 + (size_t)stored * stride, bgr + (size_t)y * width * 3, (size_t)width * 3);
    }
    *size = 54 + data;
    return out;
}

#endif
