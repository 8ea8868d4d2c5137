/* The face detector and face aligner libraries as FaceMatch uses them:
 * FaceMatchDetect and FaceMatchAlign, C calling convention, bound at load
 * time. */
#ifndef FACEMATCH_VENDOR_API_H
#define FACEMATCH_VENDOR_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#  define FM_VENDOR_CALL __cdecl
#  if defined(FM_VENDOR_BUILDING)
#    define FM_VENDOR_API __declspec(dllexport)
#  else
#    define FM_VENDOR_API __declspec(dllimport)
#  endif
#else
#  define FM_VENDOR_CALL
#  define FM_VENDOR_API __attribute__((visibility("default")))
#endif

/* The grey picture handed to detect and align: Width x Height bytes, top row
 * first, rows packed. */
typedef struct GreyImage {
    uint8_t *Data;
    int32_t Width;
    int32_t Height;
    int32_t Channels;  /* always 1 */
} GreyImage;

/* One face of the detector's list. */
typedef struct FaceNode {
    int32_t X1, Y1, X2, Y2;
    int32_t Extra1, Extra2;
    struct FaceNode *Next;
} FaceNode;

FM_VENDOR_API void *FM_VENDOR_CALL get_face_detector(const char *path);
FM_VENDOR_API FaceNode *FM_VENDOR_CALL detect(void *detector, GreyImage *image);
FM_VENDOR_API void FM_VENDOR_CALL free_face_list(FaceNode *first);
FM_VENDOR_API int FM_VENDOR_CALL free_detector(void *detector);

FM_VENDOR_API void *FM_VENDOR_CALL get_face_aligner(const char *path);
/* A block of at least ten 32-bit values, or null. */
FM_VENDOR_API int32_t *FM_VENDOR_CALL align(void *aligner, GreyImage *image, FaceNode *face);
FM_VENDOR_API void FM_VENDOR_CALL free_landmarks(int32_t *marks);
FM_VENDOR_API int FM_VENDOR_CALL free_aligner(void *aligner);

#ifdef __cplusplus
}
#endif

#endif
