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
  audioStarted_ = true;
  thread_ = std::thread([this, frequency] {
    // SDL keeps its error text per thread: it is read here, where the open failed.
    if (Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
      error_ = std::string("the sound device does not open (") + Mix_GetError() + ")";
  });
}

AudioDeviceOpening::~AudioDeviceOpening() {
  if (thread_.joinable()) thread_.join();
  if (gPending == this) gPending = nullptr;
  if (!audioStarted_) return;
  // A device that opened and was taken is closed by its taker, SDL's audio with it.
  if (taken_ && error_.empty()) return;
  if (error_.empty()) Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioDeviceOpening* AudioDeviceOpening::Pending() { return gPending; }

std::string AudioDeviceOpening::Take() {
  if (thread_.joinable()) thread_.join();
  taken_ = true;
  if (gPending == this) gPending = nullptr;
  return error_;
}

}  // namespace engine
