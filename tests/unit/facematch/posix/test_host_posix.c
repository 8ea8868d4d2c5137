/*
 * Implements the test host helpers over plain memory. A stream is an FMStream record whose seek
 * and read callbacks work on a heap copy of the bytes. A bitmap is an FMBitmap record whose row
 * callback maps a top-first index to a packed 24-bit row, stored top-down or bottom-up. Each
 * object has a matching free function, and the folder helpers make and remove a unique temporary
 * folder.
 */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "../test_host.h"

typedef struct Memory {
    uint8_t *bytes;
    int64_t size, position;
} Memory;

/* A seek past the end succeeds, and a later read there returns 0 bytes. A negative offset gives -1
   and leaves the position unchanged. */
static int64_t memory_seek(void *handle, int64_t offset) {
    Memory *m = handle;
    if (offset < 0) return -1;
    m->position = offset;
    return offset;
}

static int64_t memory_read(void *handle, void *buffer, int64_t count) {
    Memory *m = handle;
    /* The bytes left are clamped to 0 when the position is at or past the end, so a read there
       copies nothing and returns 0. */
    int64_t left = m->position < m->size ? m->size - m->position : 0;
    int64_t n = count < left ? count : left;
    if (n > 0) memcpy(buffer, m->bytes + m->position, (size_t)n);
    m->position += n;
    return n;
}

FMStreamRef test_stream(const uint8_t *bytes, size_t size) {
    Memory *m = calloc(1, sizeof *m);
    m->bytes = malloc(size ? size : 1);
    if (size) memcpy(m->bytes, bytes, size);
    m->size = (int64_t)size;
    FMStream *s = calloc(1, sizeof *s);
    s->handle = m;
    s->seek = memory_seek;
    s->read = memory_read;
    return s;
}

int64_t test_stream_position(FMStreamRef stream) { return ((Memory *)stream->handle)->position; }

void test_stream_free(FMStreamRef stream) {
    Memory *m = stream->handle;
    free(m->bytes);
    free(m);
    free(stream);
}

typedef struct Pixels {
    uint8_t *bytes;
    int32_t width, height, top_down;
} Pixels;

static uint8_t *pixels_row(void *handle, int32_t index) {
    Pixels *p = handle;
    /* Index 0 is the top row. With bottom-up storage it maps to the last stored row, so row 0 of a
       3-row bitmap is stored row 2. Rows are packed with no padding to 4 bytes. */
    int32_t stored = p->top_down ? index : p->height - 1 - index;
    return p->bytes + (size_t)stored * (size_t)p->width * 3;
}

FMBitmapRef test_bitmap(int32_t width, int32_t height, int top_down) {
    Pixels *p = calloc(1, sizeof *p);
    /* Pixels start black because calloc zeroes them. */
    p->bytes = calloc((size_t)width * (size_t)height, 3);
    p->width = width;
    p->height = height;
    p->top_down = top_down;
    FMBitmap *b = calloc(1, sizeof *b);
    b->handle = p;
    b->width = width;
    b->height = height;
    b->row = pixels_row;
    return b;
}

uint8_t *test_bitmap_pixel(FMBitmapRef bitmap, int32_t x, int32_t y) {
    return pixels_row(bitmap->handle, y) + (size_t)x * 3;
}

void test_bitmap_free(FMBitmapRef bitmap) {
    Pixels *p = bitmap->handle;
    free(p->bytes);
    free(p);
    free(bitmap);
}

const char *test_model_folder(void) {
    static char folder[256];
    /* mkdtemp replaces the six X characters with a unique suffix and creates the folder. The
       trailing slash is added so callers can append file names directly. */
    snprintf(folder, sizeof folder, "/tmp/facematch-c-XXXXXX");
    if (!mkdtemp(folder)) return NULL;
    strcat(folder, "/");
    return folder;
}

/* Only the two model files named here are deleted before rmdir, which fails if anything else is
   left in the folder. */
void test_remove_folder(const char *folder) {
    char path[512];
    snprintf(path, sizeof path, "%sKXdetect.dll", folder);
    unlink(path);
    snprintf(path, sizeof path, "%sKXalign.dll", folder);
    unlink(path);
    rmdir(folder);
}
