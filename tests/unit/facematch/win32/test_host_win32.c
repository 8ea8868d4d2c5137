/*
 * Implements the test host helpers with Windows objects: a stream is a COM IStream over global
 * memory, and a bitmap is a 24-bit DIB section, each cast to the FM reference type. The HBITMAP
 * does not give the test its pixel layout, so a 16-slot table records each DIB's bits, size,
 * orientation and row stride for test_bitmap_pixel. test_bitmap_free clears the slot. The folder
 * helpers make a uniquely named temporary folder and remove it together with its model files.
 */
#define COBJMACROS
#include <windows.h>
#include <objidl.h>
#include <stdio.h>
#include <string.h>

#include "../test_host.h"

/* A stream over global memory, as hosts commonly make one. */
FMStreamRef test_stream(const uint8_t *bytes, size_t size) {
    IStream *stream = NULL;
    /* Passing NULL with TRUE lets the stream allocate its own global memory and free it on its
       last Release. */
    if (FAILED(CreateStreamOnHGlobal(NULL, TRUE, &stream))) return NULL;
    ULONG written = 0;
    if (size && FAILED(IStream_Write(stream, bytes, (ULONG)size, &written))) return NULL;
    LARGE_INTEGER start;
    start.QuadPart = 0;
    /* Writing leaves the position at the end, so it is moved back to 0 for the reader. */
    IStream_Seek(stream, start, STREAM_SEEK_SET, NULL);
    return (FMStreamRef)stream;
}

int64_t test_stream_position(FMStreamRef stream) {
    LARGE_INTEGER zero;
    ULARGE_INTEGER now;
    zero.QuadPart = 0;
    /* Seeking by zero from the current position only reports where the stream is. */
    IStream_Seek((IStream *)stream, zero, STREAM_SEEK_CUR, &now);
    return (int64_t)now.QuadPart;
}

void test_stream_free(FMStreamRef stream) { IStream_Release((IStream *)stream); }

typedef struct Dib {
    uint8_t *bits;
    int32_t width, height, top_down, stride;
} Dib;

/* Remembers each DIB's layout for test_bitmap_pixel. */
static struct { HBITMAP handle; Dib dib; } dibs[16];

FMBitmapRef test_bitmap(int32_t width, int32_t height, int top_down) {
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = top_down ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = NULL;
    HBITMAP bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!bitmap) return NULL;
    /* If all 16 slots are in use, the bitmap is still returned, but test_bitmap_pixel gives NULL
       for it. */
    for (int i = 0; i < 16; i++)
        if (!dibs[i].handle) {
            dibs[i].handle = bitmap;
            dibs[i].dib.bits = bits;
            dibs[i].dib.width = width;
            dibs[i].dib.height = height;
            dibs[i].dib.top_down = top_down;
            /* DIB rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, which
               rounds up to 16. */
            dibs[i].dib.stride = (width * 3 + 3) / 4 * 4;
            break;
        }
    return (FMBitmapRef)bitmap;
}

uint8_t *test_bitmap_pixel(FMBitmapRef bitmap, int32_t x, int32_t y) {
    for (int i = 0; i < 16; i++)
        if (dibs[i].handle == (HBITMAP)bitmap) {
            const Dib *d = &dibs[i].dib;
            /* y counts from the top, so a bottom-up DIB reads stored row height - 1 - y. */
            int32_t stored = d->top_down ? y : d->height - 1 - y;
            return d->bits + (size_t)stored * d->stride + (size_t)x * 3;
        }
    return NULL;
}

void test_bitmap_free(FMBitmapRef bitmap) {
    for (int i = 0; i < 16; i++)
        if (dibs[i].handle == (HBITMAP)bitmap) dibs[i].handle = NULL;
    DeleteObject((HBITMAP)bitmap);
}

const char *test_model_folder(void) {
    static char folder[MAX_PATH];
    char base[MAX_PATH];
    GetTempPathA(sizeof base, base);
    /* The process id and tick count make the name differ between runs. CreateDirectoryA fails if
       the folder already exists, and the function then returns NULL. */
    snprintf(folder, sizeof folder, "%sfacematch-c-%lu-%lu\\", base, GetCurrentProcessId(),
             GetTickCount());
    if (!CreateDirectoryA(folder, NULL)) return NULL;
    return folder;
}

/* Only the two model files are deleted, and RemoveDirectoryA fails if anything else remains in the
   folder. */
void test_remove_folder(const char *folder) {
    char path[MAX_PATH + 32];
    snprintf(path, sizeof path, "%sKXdetect.dll", folder);
    DeleteFileA(path);
    snprintf(path, sizeof path, "%sKXalign.dll", folder);
    DeleteFileA(path);
    RemoveDirectoryA(folder);
}
