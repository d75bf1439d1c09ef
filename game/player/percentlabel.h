#pragma once
// The label next to the speed and sensitivity sliders: the value × 10 as a whole percentage.

#include <string>

#include "engine/core/math.h"

// 5 reads "50%"; halves go to the even neighbour, so 0.25 reads "2%" and 0.75 reads "8%".
inline std::string sliderPercentLabel(float value) { return std::to_string(fl::roundHalfEven(value * 10.f)) + "%"; }
