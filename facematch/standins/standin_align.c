/* Stand-in for the face aligner library: landmarks come from its model file. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "standin_log.h"

/* has_marks is set once a line fills all ten values; until then align returns null. */
typedef struct Aligner {
    int has_marks;
    int32_t marks[10];
} Aligner;

static StandinAlignLog log_;

StandinAlignLog *FM_VENDOR_CALL standin_align_log(void) { return &log_; }
void FM_VENDOR_CALL standin_align_reset(void) { memset(&log_, 0, sizeof log_); }

/* Counts the call and records the path even when the file cannot be opened; lines that are not a
   full marks line, such as "none", are skipped. */
void *FM_VENDOR_CALL get_face_aligner(const char *path) {
    log_.factories++;
    snprintf(log_.last_path, sizeof log_.last_path, "%s", path ? path : "(null)");
    FILE *f = path ? fopen(path, "r") : NULL;
    if (!f) return NULL;
    Aligner *a = calloc(1, sizeof *a);
    char line[512];
    while (a && fgets(line, sizeof line, f)) {
        int32_t *m = a->marks;
        if (sscanf(line, "marks %d %d %d %d %d %d %d %d %d %d", &m[0], &m[1], &m[2], &m[3],
                   &m[4], &m[5], &m[6], &m[7], &m[8], &m[9]) == 10)
            a->has_marks = 1;
    }
    fclose(f);
    return a;
}

int32_t *FM_VENDOR_CALL align(void *aligner, GreyImage *image, FaceNode *face) {
    /* Reads the detector's log so lists_outstanding shows how many detected lists were still
       unfreed when this call ran. */
    const StandinDetectLog *detect_log = standin_detect_log();
    log_.align_calls++;
    log_.last_aligner = aligner;
    log_.last_image_address = image;
    log_.lists_outstanding = detect_log->lists_returned - detect_log->lists_freed;
    /* The descriptor and the face node are copied by value, so later changes by the caller do not
       alter the log. */
    if (image) log_.last_image = *image;
    if (face) log_.face = *face;
    const Aligner *a = aligner;
    if (!a || !a->has_marks) return NULL;
    int32_t *block = malloc(16 * sizeof *block);  /* more than the ten read */
    if (!block) return NULL;
    memcpy(block, a->marks, sizeof a->marks);
    /* The six values after the ten read are -1. */
    for (int i = 10; i < 16; i++) block[i] = -1;
    log_.blocks_returned++;
    return block;
}

/* Counts every call, null included; free(NULL) does nothing. */
void FM_VENDOR_CALL free_landmarks(int32_t *marks) {
    log_.blocks_freed++;
    free(marks);
}

int FM_VENDOR_CALL free_aligner(void *aligner) {
    log_.aligners_freed++;
    log_.last_freed_aligner = aligner;
    free(aligner);
    return 0;
}
