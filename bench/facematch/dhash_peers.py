#!/usr/bin/python3
"""Difference hash of the benchmark's two BMPs with Pillow and with OpenCV,
decoded from bytes held in memory, as peers of GetHammingDistance.

    /usr/bin/python3 bench/facematch/dhash_peers.py FOLDER   (FOLDER holds first.bmp, second.bmp)
"""
import io
import sys
import time

import cv2
import numpy as np
from PIL import Image


def bits(grey):  # grey: 8 rows x 9 columns
    return sum(1 << (r * 8 + c) for r in range(8) for c in range(8) if grey[r][c] > grey[r][c + 1])


def pil_hash(data):
    image = Image.open(io.BytesIO(data)).resize((9, 8), Image.NEAREST).convert("L")
    return bits(np.asarray(image).tolist())


def cv_hash(data):
    image = cv2.imdecode(np.frombuffer(data, np.uint8), cv2.IMREAD_COLOR)
    small = cv2.resize(image, (9, 8), interpolation=cv2.INTER_NEAREST)
    return bits(cv2.cvtColor(small, cv2.COLOR_BGR2GRAY).tolist())


def best(f, data, rounds=5, calls=50):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        for _ in range(calls):
            f(data)
        times.append((time.perf_counter() - start) / calls)
    return min(times)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    pictures = [open(f"{folder}/{name}.bmp", "rb").read() for name in ("first", "second")]
    for name, f in (("Pillow", pil_hash), ("OpenCV", cv_hash)):
        distance = bin(f(pictures[0]) ^ f(pictures[1])).count("1")
        seconds = best(f, pictures[0])
        print(f"{name} dHash 1920x1080 24-bit (distance {distance}): {seconds * 1e6:.1f} us per picture")


if __name__ == "__main__":
    main()
