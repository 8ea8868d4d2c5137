#pragma once

namespace fm {

// Maps a score to a percentage: [0, 0.3) to [0, 60), [0.3, 0.6] to [60, 90],
// (0.6, 1] to (90, 100], in extended precision; not clamped. NaN stays NaN.
float Percent(float score);

}  // namespace fm
