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

/* Counts kept by CHECK and CHECK_INT; main prints them and exits with 1 if any check failed. */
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
/* Both values are widened to long long so enums, sizes and bytes compare and print the same way. */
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
    /* Each pixel gets the same byte in blue, green and red, so the picture is grey; start plus
       step times x stays in 0..255 for every call here, e.g. falling runs 250 down to 72. */
    uint8_t *bgr = malloc((size_t)width * height * 3);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            memset(bgr + ((size_t)y * width + x) * 3, start + step * x, 3);
    /* The 0 asks test_bmp24 for bottom-up rows; passing 1 stores the top row first. */
    uint8_t *file = test_bmp24(width, height, 0, bgr, size);
    free(bgr);
    return file;
}

/* GreyBmp rewrites each pixel of a host bitmap in place with one grey in all three channels; greys
   holds the expected value for each colour, in the same order. */
static void test_grey_bmp(void) {
    /* red, green, blue, white / (5,0,0), (15,0,0), black, (10,20,30) as r,g,b */
    static const uint8_t colours[8][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255},
                                          {5, 0, 0},   {15, 0, 0},  {0, 0, 0},   {10, 20, 30}};
    static const uint8_t greys[8] = {76, 150, 28, 255, 2, 4, 0, 18};
    /* Both row orders of the host bitmap are run, and GreyBmp has to convert every pixel in each. */
    for (int top_down = 0; top_down < 2; top_down++) {
        FMBitmapRef bitmap = test_bitmap(4, 2, top_down);
        CHECK(bitmap != NULL);
        for (int i = 0; i < 8; i++) {
            uint8_t *p = test_bitmap_pixel(bitmap, i % 4, i / 4);
            /* The host pixels are blue, green, red, so the r, g, b table is written reversed. */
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

/* Wraps each buffer in a host stream, compares them, frees both streams and returns
   GetHammingDistance's answer, a distance or an FM_E code. */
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
    /* Identical pictures give 0; columns rising from 0 against columns falling from 250 give 64. */
    CHECK_INT(distance_of(rising, rising_size, falling, falling_size), 64);
    /* Two uniform pictures of different size and shade still give 0. */
    CHECK_INT(distance_of(black, black_size, white, white_size), 0);
    /* A zero-length stream counts as an empty picture; a bare BM header, or a file cut 100 bytes
       short, is FM_E_BMP. */
    CHECK_INT(distance_of(black, black_size, (const uint8_t *)"", 0), FM_E_EMPTY_PICTURE);
    CHECK_INT(distance_of((const uint8_t *)"BMxxxxxxxxxxxxxxxxxx", 20, black, black_size), FM_E_BMP);
    CHECK_INT(distance_of(rising, rising_size - 100, rising, rising_size), FM_E_BMP);
    CHECK_INT(GetHammingDistance(NULL, NULL), FM_E_ARGUMENT);

    /* The stream is left after the picture, even with bytes after it. */
    uint8_t *longer = malloc(rising_size + 5);
    /* Five zero bytes follow the picture, and the stream must then sit exactly at rising_size, so
       only the picture's own bytes are consumed. */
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

/* The rising columns of column_picture(90, 80, 0, 2) as an 8-bit picture
 * with a grey palette of `colours` entries, stored plainly or as RLE8. */
static uint8_t *palette_picture(int rle, uint32_t colours, uint8_t index_offset, size_t *size) {
    const int32_t width = 90, height = 80;
    /* Rows of 90 one-byte indexes are padded to 92, the next multiple of 4. */
    const size_t stride = (width + 3) / 4 * 4;
    /* Room for either layout: headers, the largest palette, two bytes per pixel plus an
       end-of-line pair for each RLE row, the end-of-picture pair, and plain padded rows; calloc
       leaves unused bytes at 0. */
    const size_t capacity = 54 + 1024 + (size_t)height * (width * 2 + 2) + 2 + stride * height;
    uint8_t *out = calloc(1, capacity);
    uint8_t *palette = out + 54;
    /* Entry i is grey i, so with index_offset 0 index 2x shows grey 2x, the same as the rising
       column picture. */
    for (uint32_t i = 0; i < colours; i++) memset(palette + 4 * i, (int)i, 3);
    uint8_t *data = palette + 4 * colours;
    uint8_t *p = data;
    for (int32_t row = 0; row < height; row++) {
        if (rle) {
            /* Each pixel is its own run of length 1, so an RLE row takes 2 bytes per pixel. */
            for (int32_t x = 0; x < width; x++) {
                *p++ = 1;
                *p++ = (uint8_t)(2 * x + index_offset);
            }
            *p++ = 0; *p++ = 0;                       /* end of line */
        } else {
            for (int32_t x = 0; x < width; x++) p[x] = (uint8_t)(2 * x + index_offset);
            p += stride;
        }
    }
    if (rle) { *p++ = 0; *p++ = 1; }                  /* end of picture */
    /* The pixel data starts right after the palette, so the offset and image size written into the
       headers follow from where data and p ended. */
    const uint32_t offset = (uint32_t)(data - out);
    test_bmp_headers(out, width, height, 8, rle ? 1 : 0, offset, (uint32_t)(p - data), colours);
    *size = (size_t)(p - out);
    return out;
}

static void test_hamming_distance_of_other_layouts(void) {
    size_t rising_size, size;
    uint8_t *rising = column_picture(90, 80, 0, 2, &rising_size);
    /* With offset 100 and a 100-entry palette the first pixel is already index 100, one past the
       last entry, in plain and RLE form alike. */
    struct { int rle; uint32_t colours; uint8_t offset; int expected; } cases[] = {
        {0, 256, 0, 0},           /* palette, plain rows */
        {1, 256, 0, 0},           /* palette, RLE8 */
        {0, 100, 100, FM_E_BMP},  /* indexes beyond the palette */
        {1, 100, 100, FM_E_BMP},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        uint8_t *picture = palette_picture(cases[i].rle, cases[i].colours, cases[i].offset, &size);
        CHECK_INT(distance_of(rising, rising_size, picture, size), cases[i].expected);
        free(picture);
    }
    /* A run longer than the row overruns it. */
    uint8_t *overrun = palette_picture(1, 256, 0, &size);
    /* Byte 54 + 1024 is the first data byte after a 256-entry palette, the first run length; 200
       is longer than the 90-pixel row. */
    overrun[54 + 1024] = 200;
    CHECK_INT(distance_of(rising, rising_size, overrun, size), FM_E_BMP);
    free(overrun);

    /* Rows stored top row first give the same picture. */
    uint8_t *bgr = malloc(90 * 80 * 3);
    for (int y = 0; y < 80; y++)
        for (int x = 0; x < 90; x++) memset(bgr + (y * 90 + x) * 3, 2 * x, 3);
    uint8_t *top_down = test_bmp24(90, 80, 1, bgr, &size);
    CHECK_INT(distance_of(rising, rising_size, top_down, size), 0);
    free(top_down);
    free(bgr);
    free(rising);
}

/* Joins folder and name directly into a 600-byte path; snprintf cuts anything longer. */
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
    /* The standin detector answers with these faces, two corner points and two extra values each;
       the second face, |2-10| by |2-10| = 64, beats the first, 4 by 4 = 16, and the third, 1 by 1. */
    write_file(folder, "KXdetect.dll", "face 0 0 4 4 11 12\nface 10 10 2 2 21 22\nface 0 0 1 1 0 0\n");
    write_file(folder, "KXalign.dll", "marks 1 2 3 4 5 6 7 8 9 10\n");
    /* Logs are cleared before initFR so the counts checked below cover this test alone. */
    standin_detect_reset();
    standin_align_reset();
    initFR(folder);

    size_t size;
    uint8_t *picture = column_picture(16, 12, 10, 3, &size);
    FMStreamRef stream = test_stream(picture, size);
    FaceArea area;
    /* The 0x55 fill makes any field the call leaves unwritten show up in the comparison below. */
    memset(&area, 0x55, sizeof area);
    /* FaceArea must be 64 bytes, 16 int32 fields: six for the face and ten landmarks, which the
       memcmp against expected relies on. */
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
    /* Greys 10, 13, 16 across the columns show the grey picture reaches the detector unchanged,
       one byte per pixel. */
    CHECK_INT(d->grey[0], 10); /* grey columns 10, 13, 16 ... */
    CHECK_INT(d->grey[2], 16);
    CHECK_INT(d->lists_freed, 1);
    CHECK_INT(a->lists_outstanding, 0);
    /* The aligner gets the chosen face with no link to the rest of the list, and by then no list
       is outstanding. */
    CHECK(a->face.Next == NULL);
    CHECK_INT(a->face.X1, 10);
    CHECK_INT(a->blocks_freed, 1);

    /* No face: 101 and the record unchanged. */
    write_file(folder, "KXdetect.dll", "none\n");
    /* Released and bound again so the detector answers from the new text. */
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
    /* Two detectors and two aligners were made by the two initFR calls, and each was freed once;
       after that GetFaceArea answers FM_E_NOT_READY. */
    CHECK_INT(d->detectors_freed, 2);
    CHECK_INT(a->aligners_freed, 2);
    CHECK_INT(GetFaceArea(stream, &area), FM_E_NOT_READY);

    test_stream_free(stream);
    free(picture);
    test_remove_folder(folder);
}

/* Which face the exports choose, and what they answer without landmarks or
 * with only empty faces. */
static void test_face_choice(void) {
    const char *folder = test_model_folder();
    CHECK(folder != NULL);
    if (!folder) return;
    size_t size;
    uint8_t *picture = column_picture(16, 12, 10, 3, &size);
    /* Each case rebinds with its own texts; chosen is what the six face fields must hold, or the
       0x33 fill where the record must stay as it was. */
    static const struct {
        const char *faces, *marks;
        int32_t result;
        int32_t chosen[6];
    } cases[] = {
        {"face 0 0 10 10 1 1\nface 5 5 15 15 2 2\n", "marks 1 2 3 4 5 6 7 8 9 10\n", FM_FACE_AND_MARKS,
         {0, 0, 10, 10, 1, 1}},  /* equal areas: the first */
        {"face 0 0 5 5 1 1\nface 20 20 10 10 2 2\n", "marks 1 2 3 4 5 6 7 8 9 10\n", FM_FACE_AND_MARKS,
         {20, 20, 10, 10, 2, 2}},  /* reversed corners count by absolute area */
        {"face 3 3 3 9 1 1\nface 0 0 1 1 2 2\n", "marks 1 2 3 4 5 6 7 8 9 10\n", FM_FACE_AND_MARKS,
         {0, 0, 1, 1, 2, 2}},  /* an empty face before a real one */
        {"face 0 0 100 100 1 1\nface -2000000000 0 2000000000 1 2 2\n", "marks 1 2 3 4 5 6 7 8 9 10\n",
         FM_FACE_AND_MARKS, {-2000000000, 0, 2000000000, 1, 2, 2}},  /* beyond 32 bits */
        {"face 1 2 3 4 5 6\n", "none\n", FM_FACE_NO_MARKS, {1, 2, 3, 4, 5, 6}},
        {"face 1 1 1 9 0 0\nface 4 4 8 4 0 0\n", "marks 1 2 3 4 5 6 7 8 9 10\n", FM_ONLY_EMPTY_FACES,
         {0x33333333, 0x33333333, 0x33333333, 0x33333333, 0x33333333, 0x33333333}},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        write_file(folder, "KXdetect.dll", cases[i].faces);
        write_file(folder, "KXalign.dll", cases[i].marks);
        initFR(folder);
        FMStreamRef stream = test_stream(picture, size);
        FaceArea area;
        memset(&area, 0x33, sizeof area);
        CHECK_INT(GetFaceArea(stream, &area), cases[i].result);
        CHECK(memcmp(&area.X1, cases[i].chosen, sizeof cases[i].chosen) == 0);
        /* The ten landmarks follow the six face fields, so they start at int32 offset 6. */
        const int32_t *marks = (const int32_t *)&area + 6;
        /* Landmarks are written only with FM_FACE_AND_MARKS; with any other answer they keep the
           fill. */
        if (cases[i].result == FM_FACE_AND_MARKS) {
            for (int m = 0; m < 10; m++) CHECK_INT(marks[m], m + 1);
        } else {
            for (int m = 0; m < 10; m++) CHECK_INT(marks[m], 0x33333333);
        }
        test_stream_free(stream);
        freeFR();
    }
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
    /* Equal texts match with distance 0.000, always written with three decimals. */
    CHECK_INT(FaceRecognize(b, b, distance), FM_MATCH);
    CHECK(strcmp(distance, "0.000") == 0);
    /* A single item 0.4 apart gives 0.400 and no match, while 0.300 matches in the next test. */
    CHECK_INT(FaceRecognize(a, b, distance), FM_NO_MATCH);
    CHECK(strcmp(distance, "0.400") == 0);
    strcpy(distance, "untouched");
    /* A text with the wrong number of items is an error; when both are wrong the first is
       reported, and the distance text is left unchanged. */
    CHECK_INT(FaceRecognize("1,2", b, distance), FM_E_FIRST_TEXT);
    CHECK_INT(FaceRecognize(a, "1,2", distance), FM_E_SECOND_TEXT);
    CHECK_INT(FaceRecognize("1", "2", distance), FM_E_FIRST_TEXT);
    CHECK(strcmp(distance, "untouched") == 0);
}

/* The splitting rules and number forms, as hosts hand texts over. */
static void test_feature_text_forms(void) {
    /* a holds the longest case, 5 + 127 * 3 characters. */
    static char a[2048], zeros[1024], distance[32];
    feature_text(zeros, "0");
    static const struct { const char *first, *rest; int result; const char *distance; } cases[] = {
        {"\"0.4\"", ", 0", FM_NO_MATCH, "0.400"},   /* a quoted item */
        {"4e-1", ", 0", FM_NO_MATCH, "0.400"},      /* an exponent */
        {"0.4", " \t0", FM_NO_MATCH, "0.400"},      /* blanks and tabs separate too */
        {"0.3", "\r\n0", FM_MATCH, "0.300"},
        {"abc", ", 0", FM_MATCH, "0.000"},          /* not a number: 0 */
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        strcpy(a, cases[i].first);
        /* The separator is added 127 times, so every case has exactly 128 items. */
        for (int k = 1; k < 128; k++) strcat(a, cases[i].rest);
        strcpy(distance, "untouched");
        CHECK_INT(FaceRecognize(a, zeros, distance), cases[i].result);
        CHECK(strcmp(distance, cases[i].distance) == 0);
    }
    feature_text(a, "0");
    strcat(a, ",");                                 /* a final comma adds a 129th item */
    CHECK_INT(FaceRecognize(a, zeros, distance), FM_E_FIRST_TEXT);
    strcpy(a, "0");
    /* 127 items, one short, in the second text while the first is fine. */
    for (int k = 1; k < 127; k++) strcat(a, ",0");
    CHECK_INT(FaceRecognize(zeros, a, distance), FM_E_SECOND_TEXT);
}

static void test_percent(void) {
    /* Equality is exact, so GetPercent must land on each value exactly; -0.5 and 2.0 show scores
       outside 0..1 are mapped, not clamped. */
    static const float scores[] = {0.0f, 0.1f, 0.5f, 0.6f, 0.8f, 1.0f, -0.5f, 2.0f};
    static const float percents[] = {0.0f, 20.0f, 80.0f, 90.0f, 95.0f, 100.0f, -100.0f, 125.0f};
    for (int i = 0; i < 8; i++) CHECK(GetPercent(scores[i]) == percents[i]);
    /* NaN in gives NaN out. */
    CHECK(isnan(GetPercent(NAN)));
}

static void test_token(void) {
    char first[64], second[64];
    /* The x fill shows how far FRGetToken writes. */
    memset(first, 'x', sizeof first);
    CHECK_INT(FRGetToken(first), FM_TOKEN_OK);
    CHECK_INT(FRGetToken(second), FM_TOKEN_OK);
    /* The token is 32 upper-case hex digits with its terminator at index 32; index 33 must still
       be x. */
    CHECK_INT(strlen(first), 32);
    for (int i = 0; i < 32; i++)
        CHECK((first[i] >= '0' && first[i] <= '9') || (first[i] >= 'A' && first[i] <= 'F'));
    CHECK_INT(first[33], 'x'); /* nothing past the terminator */
    if (strcmp(first, second) != 0) FRGetToken(first); /* local midnight fell between */
    CHECK(strcmp(first, second) == 0);
    /* A null buffer is refused with FM_E_TOKEN. */
    CHECK_INT(FRGetToken(NULL), FM_E_TOKEN);
}

int main(void) {
    test_grey_bmp();
    test_hamming_distance();
    test_hamming_distance_of_other_layouts();
    test_face_area();
    test_face_choice();
    test_face_recognize();
    test_feature_text_forms();
    test_percent();
    test_token();
    printf("%d checks, %d failed\n", checks, failures);
    return failures == 0 ? 0 : 1;
}
