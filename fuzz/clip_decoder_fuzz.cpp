// Fuzzes the sound clip decoder with any bytes: probed for their length as the silent backend does
// and, where a (dummy) SDL mixer opens, decoded for it as the device backend does. Either gives a
// positive, finite length or an error, never a crash, a hang or a huge allocation (libFuzzer's
// malloc limit and the replay's ASan limit catch one).

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/audio/clip_decoder.h"
#include "fuzz/fuzz_check.h"

using fuzz::Check;

namespace {

bool OpenMixer() {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_AUDIO) != 0) return false;
  return Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) == 0;
}

void CheckClip(const engine::DecodedClip& clip) {
  if (!clip.error.empty()) {
    Check(clip.chunk == nullptr && clip.lengthSeconds == 0.0f, "a failed decode with samples");
    return;
  }
  Check(std::isfinite(clip.lengthSeconds) && clip.lengthSeconds > 0.0f, "a clean decode without a length");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool mixer = OpenMixer();
  const engine::DecodedClip probe = engine::ProbeClip(data, size);
  CheckClip(probe);
  Check(probe.chunk == nullptr, "a probe that decoded samples");
  if (mixer && probe.error.empty()) {
    const engine::DecodedClip decoded = engine::DecodeClipForMixer(data, size);
    CheckClip(decoded);
    if (decoded.chunk) Mix_FreeChunk(decoded.chunk);
  }
  return 0;
}
