/*
 * FaceMatch: face matching library for host programs.
 *
 * Windows: FaceMatch.dll (32-bit deliverable; the same sources build for
 * 64-bit), loaded at load time together with FaceMatchDetect.dll and
 * FaceMatchAlign.dll. Linux: libFaceMatch.so with libFaceMatchDetect.so and
 * libFaceMatchAlign.so.
 *
 * Every export uses the standard Windows calling convention (__stdcall: the
 * called function removes its arguments) and is exported under its plain
 * name. Texts are zero-terminated 8-bit strings in the system's ANSI code page
 * (UTF-8 on Linux). Everything crossing the boundary belongs to the caller:
 * FaceMatch never returns memory to free and never frees the caller's memory.
 * No failure crosses the boundary: outcomes are result codes.
 *
 * Host objects
 *   Windows: a stream is an IStream*; it must support Seek(STREAM_SEEK_SET)
 *     and Read. A bitmap is an HBITMAP of a 24-bit DIB section; rows are
 *     addressed by index with row 0 the top row, whatever the DIB's row order.
 *   Linux: a stream is an FMStream* and a bitmap an FMBitmap* (below).
 *
 * Settings (read once, when the library is loaded)
 *   FACEMATCH_DATE_MULTIPLIER  environment variable: the date multiplier of
 *     the daily token, a decimal number from 1 to 4294967295. The multiplier
 *     works as a key shared by everyone who issues or checks tokens, so a
 *     site should set its own. Unset or not a valid number: 19790417.
 *   The decimal separator of the user's regional settings (Windows: the
 *     user's LOCALE_SDECIMAL; Linux: LC_NUMERIC / LC_ALL / LANG of the
 *     environment) is used to read and write numbers in FaceRecognize.
 */
#ifndef FACEMATCH_H
#define FACEMATCH_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#  define FM_CALL __stdcall
#  if defined(FACEMATCH_BUILDING)
#    define FM_API __declspec(dllexport)
#  else
#    define FM_API __declspec(dllimport)
#  endif
#else
#  define FM_CALL
#  define FM_API __attribute__((visibility("default")))
#endif

/* ---- Host objects -------------------------------------------------------- */

#if defined(_WIN32)
/* The Windows SDK's own types; declared here so that this header needs no
 * Windows header. */
struct IStream;
struct HBITMAP__;
typedef struct IStream *FMStreamRef;    /* an IStream*                        */
typedef struct HBITMAP__ *FMBitmapRef;  /* an HBITMAP of a 24-bit DIB section */
#else
/* A readable, seekable byte stream of the host's. */
typedef struct FMStream {
    void *handle;
    /* Sets the position, counted from the start; the new position or -1. */
    int64_t (*seek)(void *handle, int64_t offset);
    /* Reads up to count bytes; bytes read, 0 at the end, -1 on error. */
    int64_t (*read)(void *handle, void *buffer, int64_t count);
} FMStream;

/* A 24-bit bitmap of the host's. */
typedef struct FMBitmap {
    void *handle;
    int32_t width, height;
    /* Address of row `index` (0 = top): width pixels of blue, green, red. */
    uint8_t *(*row)(void *handle, int32_t index);
} FMBitmap;

typedef FMStream *FMStreamRef;
typedef FMBitmap *FMBitmapRef;
#endif

/* ---- Records --------------------------------------------------------------- */

/* Filled by GetFaceArea: sixteen consecutive 32-bit fields. */
typedef struct FaceArea {
    int32_t X1, Y1, X2, Y2;   /* box of the chosen face, as the detector gave it */
    int32_t Extra1, Extra2;   /* the detector's further values, copied unread */
    int32_t Marks[10];        /* the aligner's ten landmark values, copied unread */
} FaceArea;

/* ---- Result codes ---------------------------------------------------------- */

/* GetFaceArea */
#define FM_FACE_AND_MARKS        0    /* fields 1-16 written */
#define FM_FACE_NO_MARKS         1    /* the aligner gave no landmarks: fields 1-6 written, Marks unchanged */
#define FM_NO_FACE             101    /* the detector found no face: record unchanged */
#define FM_ONLY_EMPTY_FACES    102    /* every face the detector gave has area 0: record unchanged */

/* Failures of GetFaceArea and GetHammingDistance (record unchanged).
 * GetHammingDistance checks the first stream before the second. */
#define FM_E_ARGUMENT          (-1)   /* null stream or record, or (Linux) a stream
                                         record without its seek or read function */
#define FM_E_STREAM            (-2)   /* the stream could not be positioned or read */
#define FM_E_BMP               (-3)   /* not a BMP, or a malformed one: truncated, bad sizes or
                                         offsets, bad palette index, RLE overrun, bad bit fields */
#define FM_E_NOT_24_BIT        (-4)   /* GetFaceArea: the BMP is not 24 bits per pixel */
#define FM_E_TOO_WIDE          (-5)   /* GetFaceArea: wider than 32768 pixels */
#define FM_E_NO_MEMORY         (-6)   /* an allocation failed */
#define FM_E_NOT_READY         (-7)   /* GetFaceArea: no detector or aligner (initFR not called,
                                         a factory gave null, or freeFR called) */
#define FM_E_EMPTY_PICTURE     (-8)   /* GetHammingDistance: a picture of 0 pixels (empty stream) */

/* Limits of the BMP reader (larger pictures give FM_E_BMP). */
#define FM_MAX_DIMENSION   1000000    /* width and height */
#define FM_MAX_PIXELS      (1 << 28)  /* width x height */

/* FaceRecognize */
#define FM_MATCH                 1    /* distance below 0.4 */
#define FM_NO_MATCH              2    /* distance 0.4 or more */
#define FM_E_FIRST_TEXT        (-1)   /* the first text is not a list of exactly 128 items */
#define FM_E_SECOND_TEXT       (-2)   /* the first is valid, the second is not */
#define FM_E_DISTANCE_RANGE    (-3)   /* the distance exceeds the double range; buffer unchanged */
#define FM_E_NO_BUFFER         (-4)   /* null output buffer (texts checked first) */
/* FaceRecognize may also give FM_E_NO_MEMORY (-6). */

/* FRGetToken */
#define FM_TOKEN_OK              0
#define FM_E_TOKEN            (-1)    /* null buffer, or the digest could not be computed;
                                         a non-null buffer receives an empty text */

/* ---- Exports --------------------------------------------------------------- */

/* Binds the detector and the aligner: folder + "KXdetect.dll" and
 * folder + "KXalign.dll" (no separator is inserted; null means ""). Handles a
 * factory refuses stay null. A second call replaces the handles of the first
 * without releasing them: call freeFR first. */
FM_API void FM_CALL initFR(const char *folder);

/* Releases the detector and the aligner and forgets them; a second call does
 * nothing. */
FM_API void FM_CALL freeFR(void);

/* Reads a 24-bit BMP from the stream (from position 0; left after the image),
 * finds the largest face and its landmark values. Results: FM_FACE_AND_MARKS,
 * FM_FACE_NO_MARKS, FM_NO_FACE, FM_ONLY_EMPTY_FACES or an FM_E_ failure.
 * An empty stream is a picture of 0 x 0 pixels. */
FM_API int32_t FM_CALL GetFaceArea(FMStreamRef stream, FaceArea *area);

/* Turns a 24-bit bitmap grey in place: grey = (red*0.3 + green*0.59) +
 * blue*0.11 in 80-bit extended arithmetic, rounded half to even, written into
 * all three bytes. A null bitmap or one that is not 24-bit is left alone. */
FM_API void FM_CALL GreyBmp(FMBitmapRef bitmap);

/* Number of differing bits (0-64) of the 9 x 8 difference hashes of two BMP
 * pictures of any format the reader knows (1, 4, 8, 16, 24, 32 bits per pixel,
 * RLE4, RLE8, bit fields, bottom-up or top-down), or an FM_E_ failure. */
FM_API int32_t FM_CALL GetHammingDistance(FMStreamRef first, FMStreamRef second);

/* Euclidean distance of two texts of 128 numbers. Writes the distance as
 * "0.000" (regional decimal separator) into `distance` (integer digits + 5
 * bytes) and returns FM_MATCH or FM_NO_MATCH, or a failure with the buffer
 * unchanged. */
FM_API int32_t FM_CALL FaceRecognize(const char *first, const char *second, char *distance);

/* Maps a score to a percentage: [0,0.3) to [0,60), [0.3,0.6] to [60,90],
 * (0.6,1] to (90,100]; not clamped. A NaN score gives NaN. */
FM_API float FM_CALL GetPercent(float score);

/* Writes the token of the local day (33 bytes: 32 upper-case hexadecimal
 * digits and a zero byte). Returns FM_TOKEN_OK or FM_E_TOKEN. */
FM_API int32_t FM_CALL FRGetToken(char *token);

#ifdef __cplusplus
}
#endif

#endif /* FACEMATCH_H */
