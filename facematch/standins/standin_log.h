/* What the stand-in detector and aligner were asked to do, for tests. The
 * stand-ins take their behaviour from the model files their factories name:
 *
 *   detector file: one line "face X1 Y1 X2 Y2 Extra1 Extra2" per face, in
 *                  list order; no face line (or "none"): detect gives null.
 *   aligner file:  "marks V0 V1 ... V9", or "none": align gives null.
 *
 * A factory whose file cannot be read returns null. */
#ifndef FACEMATCH_STANDIN_LOG_H
#define FACEMATCH_STANDIN_LOG_H

#include "../vendor_api.h"

#ifdef __cplusplus
extern "C" {
#endif

#define STANDIN_GREY_BYTES 64

typedef struct StandinDetectLog {
    int factories;                  /* get_face_detector calls */
    char last_path[1024];           /* path given to the last one */
    int detect_calls;
    void *last_detector;
    const GreyImage *last_image_address;
    GreyImage last_image;           /* the descriptor as detect saw it */
    uint8_t grey[STANDIN_GREY_BYTES];  /* its first grey bytes */
    int lists_returned;
    int lists_freed;
    int detectors_freed;
    void *last_freed_detector;
} StandinDetectLog;

typedef struct StandinAlignLog {
    int factories;
    char last_path[1024];
    int align_calls;
    void *last_aligner;
    const GreyImage *last_image_address;
    GreyImage last_image;
    FaceNode face;                  /* the node align was given */
    int lists_outstanding;          /* detector lists not yet freed when align ran */
    int blocks_returned;
    int blocks_freed;
    int aligners_freed;
    void *last_freed_aligner;
} StandinAlignLog;

FM_VENDOR_API StandinDetectLog *FM_VENDOR_CALL standin_detect_log(void);
FM_VENDOR_API void FM_VENDOR_CALL standin_detect_reset(void);
FM_VENDOR_API StandinAlignLog *FM_VENDOR_CALL standin_align_log(void);
FM_VENDOR_API void FM_VENDOR_CALL standin_align_reset(void);

#ifdef __cplusplus
}
#endif

#endif
