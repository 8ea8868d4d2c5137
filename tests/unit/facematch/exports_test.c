/* The eight exports, called from C as a host calls them, with the host's own
 * stream and bitmap objects. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "facematch.h"
#include "facematch/standins/standin_log.h"
#include "test_bmp.h"
#include "test_host.h"

static int failures;
static int checks;

#define CHECK(cond)                                                        \
    do {                                                                   \
        checks++;                                                          \
        if (!(cond)) {                                                     \
            failures++;                                                    \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
        }                                                                  \
    } while (0)
#define CHECK_INT(actual, expected)                                        \
    do {                                                                   \
        long long a_ = (long long)(actual), e_ = (long long)(expected);    \
        checks++;                                                          \
        if (a_ != e_) {                                                    \
            failures++;                                                    \
            fprintf(stderr, "%s:%d: %s is %lld, expected %lld\n", __FILE__, __LINE__, \
                    #actual, a_, e_);                                      \
        }                                                                  \
    } while (0)

/* ---- pictures ---- */

/* A 24-bit BMP of grey columns: value(x) = start + step * x. */
static uint8_t *column_picture(int32_t width, int32_t height, int start, int step,
                               size_t *size) {
    uint8_t *bgr = malloc((size_t)width * height * 3);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            memset(bgr + ((size_t)y * width + x) * 3, start + step * x, 3);
    uint8_t *file = test_bmp24(width, height, 0, bgr, size);
    free(bgr);
    return file;
}

static void test_grey_bmp(void) {
    /* red, green, blue, white / (5,0,0), (15,0,0), black, (10,20,30) as r,g,b */
    static const uint8_t colours[8][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255},
                                          {5, 0, 0},   {15, 0, 0},  {0, 0, 0},   {10, 20, 30}};
    static const uint8_t greys[8] = {76, 150, 28, 255, 2, 4, 0, 18};
    for (int top_down = 0; top_down < 2; top_down++) {
        FMBitmapRef bitmap = test_bitmap(4, 2, top_down);
        CHECK(bitmap != NULL);
        for (int i = 0; i < 8; i++) {
            uint8_t *p = test_bitmap_pixel(bitmap, i % 4, i / 4);
            p[0] = colours[i][2];
            p[1] = colours[i][1];
            p[2] = colours[i][0];
        }
        GreyBmp(bitmap);
        for (int i = 0; i < 8; i++) {
            const uint8_t *p = test_bitmap_pixel(bitmap, i % 4, i / 4);
            CHECK_INT(p[0], greys[i]);
            CHECK_INT(p[1], greys[i]);
            CHECK_INT(p[2], greys[i]);
        }
        test_bitmap_free(bitmap);
    }
    GreyBmp(NULL); /* left alone, no crash */
}

static int distance_of(const uint8_t *a, size_t a_size, const uint8_t *b, size_t b_size) {
    FMStreamRef first = test_stream(a, a_size), second = test_stream(b, b_size);
    int result = GetHammingDistance(first, second);
    test_stream_free(first);
    test_stream_free(second);
    return result;
}

static void test_hamming_distance(void) {
    size_t rising_size, falling_size, black_size, white_size;
    uint8_t *rising = column_picture(90, 80, 0, 2, &rising_size);
    uint8_t *falling = column_picture(90, 80, 250, -2, &falling_size);
    uint8_t *black = column_picture(20, 10, 0, 0, &black_size);
    uint8_t *white = column_picture(3, 3, 255, 0, &white_size);
    CHECK_INT(distance_of(rising, rising_size, rising, rising_size), 0);
    CHECK_INT(distance_of(rising, rising_size, falling, falling_size), 64);
    CHECK_INT(distance_of(black, black_size, white, white_size), 0);
    CHECK_INT(distance_of(black, black_size, (const uint8_t *)"", 0), FM_E_EMPTY_PICTURE);
    CHECK_INT(distance_of((const uint8_t *)"BMxxxxxxxxxxxxxxxxxx", 20, black, black_size), FM_E_BMP);
    CHECK_INT(distance_of(rising, rising_size - 100, rising, rising_size), FM_E_BMP);
    CHECK_INT(GetHammingDistance(NULL, NULL), FM_E_ARGUMENT);

    /* The stream is left after the picture, even with bytes after it. */
    uint8_t *longer = malloc(rising_size + 5);
    memcpy(longer, rising, rising_size);
    memset(longer + rising_size, 0, 5);
    FMStreamRef a = test_stream(longer, rising_size + 5), b = test_stream(falling, falling_size);
    CHECK_INT(GetHammingDistance(a, b), 64);
    CHECK_INT(test_stream_position(a), (long long)rising_size);
    test_stream_free(a);
    test_stream_free(b);
    free(longer);
    free(rising);
    free(falling);
    free(black);
    free(white);
}

static void write_file(const char *folder, const char *name, const char *text) {
    char path[600];
    snprintf(path, sizeof path, "%s%s", folder, name);
    FILE *f = fopen(path, "w");
    CHECK(f != NULL);
    if (!f) return;
    fputs(text, f);
    fclose(f);
}

static void test_face_area(void) {
    const char *folder = test_model_folder();
    CHECK(folder != NULL);
    if (!folder) return;
    write_file(folder, "KXdetect.dll", "face 0 0 4 4 11 12\nface 10 10 2 2 21 22\nface 0 0 1 1 0 0\n");
    write_file(folder, "KXalign.dll", "marks 1 2 3 4 5 6 7 8 9 10\n");
    standin_detect_reset();
    standin_align_reset();
    initFR(folder);

    size_t size;
    uint8_t *picture = column_picture(16, 12, 10, 3, &size);
    FMStreamRef stream = test_stream(picture, size);
    FaceArea area;
    memset(&area, 0x55, sizeof area);
    CHECK_INT(sizeof(FaceArea), 64);
    CHECK_INT(GetFaceArea(stream, &area), FM_FACE_AND_MARKS);
    CHECK_INT(test_stream_position(stream), (long long)size);
    const int32_t expected[16] = {10, 10, 2, 2, 21, 22, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    CHECK(memcmp(&area, expected, sizeof expected) == 0);

    const StandinDetectLog *d = standin_detect_log();
    const StandinAlignLog *a = standin_align_log();
    CHECK_INT(d->last_image.Width, 16);
    CHECK_INT(d->last_image.Height, 12);
    CHECK_INT(d->last_image.Channels, 1);
    CHECK_INT(d->grey[0], 10); /* grey columns 10, 13, 16 ... */
    CHECK_INT(d->grey[2], 16);
    CHECK_INT(d->lists_freed, 1);
    CHECK_INT(a->lists_outstanding, 0);
    CHECK(a->face.Next == NULL);
    CHECK_INT(a->face.X1, 10);
    CHECK_INT(a->blocks_freed, 1);

    /* No face: 101 and the record unchanged. */
    write_file(folder, "KXdetect.dll", "none\n");
    freeFR();
    initFR(folder);
    FaceArea untouched;
    memset(&untouched, 0x33, sizeof untouched);
    area = untouched;
    CHECK_INT(GetFaceArea(stream, &area), FM_NO_FACE);
    CHECK(memcmp(&area, &untouched, sizeof area) == 0);

    CHECK_INT(GetFaceArea(NULL, &area), FM_E_ARGUMENT);
    CHECK_INT(GetFaceArea(stream, NULL), FM_E_ARGUMENT);

    freeFR();
    freeFR(); /* the second releases nothing */
    CHECK_INT(d->detectors_freed, 2);
    CHECK_INT(a->aligners_freed, 2);
    CHECK_INT(GetFaceArea(stream, &area), FM_E_NOT_READY);

    test_stream_free(stream);
    free(picture);
    test_remove_folder(folder);
}

/* 128 items: the first given, the rest "0". */
static void feature_text(char *out, const char *first) {
    strcpy(out, first);
    for (int i = 1; i < 128; i++) strcat(out, ", 0");
}

static void test_face_recognize(void) {
    char a[1024], b[1024], distance[32];
    feature_text(a, "0.4");
    feature_text(b, "0");
    strcpy(distance, "untouched");
    CHECK_INT(FaceRecognize(b, b, distance), FM_MATCH);
    CHECK(strcmp(distance, "0.000") == 0);
    CHECK_INT(FaceRecognize(a, b, distance), FM_NO_MATCH);
    CHECK(strcmp(distance, "0.400") == 0);
    strcpy(distance, "untouched");
    CHECK_INT(FaceRecognize("1,2", b, distance), FM_E_FIRST_TEXT);
    CHECK_INT(FaceRecognize(a, "1,2", distance), FM_E_SECOND_TEXT);
    CHECK_INT(FaceRecognize("1", "2", distance), FM_E_FIRST_TEXT);
    CHECK(strcmp(distance, "untouched") == 0);
}

static void test_percent(void) {
    static const float scores[] = {0.0f, 0.1f, 0.5f, 0.6f, 0.8f, 1.0f, -0.5f, 2.0f};
    static const float percents[] = {0.0f, 20.0f, 80.0f, 90.0f, 95.0f, 100.0f, -100.0f, 125.0f};
    for (int i = 0; i < 8; i++) CHECK(GetPercent(scores[i]) == percents[i]);
    CHECK(isnan(GetPercent(NAN)));
}

static void test_token(void) {
    char first[64], second[64];
    memset(first, 'x', sizeof first);
    CHECK_INT(FRGetToken(first), FM_TOKEN_OK);
    CHECK_INT(FRGetToken(second), FM_TOKEN_OK);
    CHECK_INT(strlen(first), 32);
    for (int i = 0; i < 32; i++)
        CHECK((first[i] >= '0' && first[i] <= '9') || (first[i] >= 'A' && first[i] <= 'F'));
    CHECK_INT(first[33], 'x'); /* nothing past the terminator */
    if (strcmp(first, second) != 0) FRGetToken(first); /* local midnight fell between */
    CHECK(strcmp(first, second) == 0);
    CHECK_INT(FRGetToken(NULL), FM_E_TOKEN);
}

int main(void) {
    test_grey_bmp();
    test_hamming_distance();
    test_face_area();
    test_face_recognize();
    test_percent();
    test_token();
    printf("%d checks, %d failed\n", checks, failures);
    return failures == 0 ? 0 : 1;
}
