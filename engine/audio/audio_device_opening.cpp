#include "engine/audio/audio_device_opening.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace engine {

namespace {

AudioDeviceOpening* gPending = nullptr;

}  // namespace

AudioDeviceOpening::AudioDeviceOpening(int frequency) {
  if (!gPending) gPending = this;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = std::string("no sound device (") + SDL_GetError() + ")";
    return;
  }
  thread_ = std::thread([this, frequency] {
    // SDL keeps its error text per thread: it is read here, where the open failed.
    if (Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
      error_ = std::string("the sound device does not open (") + Mix_GetError() + ")";
  });
}

AudioDeviceOpening::~AudioDeviceOpening() {
  if (!taken_ && Take().empty()) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (gPending == this) gPending = nullptr;
}

AudioDeviceOpening* AudioDeviceOpening::Pending() { return gPending; }

std::string AudioDeviceOpening::Take() {
  const bool audioStarted = thread_.joinable();
  if (audioStarted) thread_.join();
  taken_ = true;
  if (gPending == this) gPending = nullptr;
  if (!error_.empty() && audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return error_;
}

}  // namespace engine
