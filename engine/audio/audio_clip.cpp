#include "engine/audio/audio_clip.h"

#include <SDL_mixer.h>

namespace engine {

ClipData::~ClipData() {
  // Freeing halts any channel still playing the chunk; it is safe after the device has closed.
  if (chunk) Mix_FreeChunk(chunk);
}

const std::string& AudioClip::Name() const {
  static const std::string kNone;
  return data_ ? data_->name : kNone;
}

}  // namespace engine
