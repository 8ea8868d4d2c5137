/* Stand-in for the face detector library: faces come from its model file. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "standin_log.h"

/* Holds at most 64 faces, in the order the file lists them. */
typedef struct Detector {
    int count;
    FaceNode faces[64];
} Detector;

static StandinDetectLog log_;

StandinDetectLog *FM_VENDOR_CALL standin_detect_log(void) { return &log_; }
void FM_VENDOR_CALL standin_detect_reset(void) { memset(&log_, 0, sizeof log_); }

void *FM_VENDOR_CALL get_face_detector(const char *path) {
    log_.factories++;
    snprintf(log_.last_path, sizeof log_.last_path, "%s", path ? path : "(null)");
    FILE *f = path ? fopen(path, "r") : NULL;
    if (!f) return NULL;
    Detector *d = calloc(1, sizeof *d);
    char line[256];
    /* Stops after 64 faces without reading further lines; a line that is not "face" followed by
       six numbers is skipped. */
    while (d && fgets(line, sizeof line, f) && d->count < 64) {
        FaceNode n = {0};
        if (sscanf(line, "face %d %d %d %d %d %d", &n.X1, &n.Y1, &n.X2, &n.Y2, &n.Extra1,
                   &n.Extra2) == 6)
            d->faces[d->count++] = n;
    }
    fclose(f);
    return d;
}

FaceNode *FM_VENDOR_CALL detect(void *detector, GreyImage *image) {
    log_.detect_calls++;
    log_.last_detector = detector;
    log_.last_image_address = image;
    if (!detector || !image) return NULL;
    log_.last_image = *image;
    /* Computed in 64 bits so Width x Height cannot overflow; a 10 x 4 image copies 40 bytes, a 20
       x 20 one only the first 64. */
    long long size = (long long)image->Width * image->Height;
    if (image->Data && size > 0)
        memcpy(log_.grey, image->Data, size < STANDIN_GREY_BYTES ? (size_t)size : STANDIN_GREY_BYTES);
    const Detector *d = detector;
    /* tail points at the link to fill next, so each node is appended in file order without walking
       the list. */
    FaceNode *first = NULL, **tail = &first;
    for (int i = 0; i < d->count; i++) {
        FaceNode *n = malloc(sizeof *n);
        /* A failed allocation ends the list early; the nodes made so far are still returned. */
        if (!n) break;
        *n = d->faces[i];
        n->Next = NULL;
        *tail = n;
        tail = &n->Next;
    }
    /* An empty result is not counted as a returned list. */
    if (first) log_.lists_returned++;
    return first;
}

void FM_VENDOR_CALL free_face_list(FaceNode *first) {
    log_.lists_freed++;
    while (first) {
        FaceNode *next = first->Next;
        memset(first, 0xEE, sizeof *first);  /* a late reader sees rubbish */
        free(first);
        first = next;
    }
}

/* Counts the call, records the pointer and always returns 0, as free_aligner does. */
int FM_VENDOR_CALL free_detector(void *detector) {
    log_.detectors_freed++;
    log_.last_freed_detector = detector;
    free(detector);
    return 0;
}
