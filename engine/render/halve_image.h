#pragma once
// HalveImage: the next smaller mipmap level of a one-channel image, made on the CPU.
//
// Each texel of the result is the rounded average of a 2 × 2 block, the two texels of each row
// averaged first and those two averages then: avg(avg(a, b), avg(c, d)) with avg(x, y) =
// (x + y + 1) / 2. That is the filter Mesa's software rasteriser applies in glGenerateMipmap, so the
// levels come out byte for byte as the driver's own; its glGenerateMipmap, though, compiles a blit
// shader on first use, about 45 ms of a start before the first frame.

#include <cstdint>
#include <vector>

namespace engine {

// `image` holds width × height bytes, rows one after another; both sides are even. Returns
// (width / 2) × (height / 2) bytes in the same order.
std::vector<uint8_t> HalveImage(const std::vector<uint8_t>& image, int width, int height);

}  // namespace engine
