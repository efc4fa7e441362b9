#pragma once
// AudioDeviceOpening: SDL2_mixer's sound device, opened on a thread of its own.
//
// Opening the device waits on the sound server, or on each sound driver in turn where none
// answers: about 0.1 s, as long as a window's GL context takes to make. A windowed run therefore
// starts the opening before it makes its window, and the first AudioSystem to open the device takes
// the result, waiting for the thread if it is still busy:
//
//   engine::AudioDeviceOpening sound(engine::AudioConfig{}.frequency);  // main thread
//   ... make the window ...
//   world.System<engine::AudioSystem>();  // takes the device `sound` opened
//
// Threads: only the main thread calls in. SDL's audio subsystem is initialised on the main thread
// before the thread starts, so that SDL's subsystem counts are never touched from two threads; the
// thread runs Mix_OpenAudio alone. While it runs, the main thread makes no other audio call, and
// no second opening is made.

#include <string>
#include <thread>

namespace engine {

class AudioDeviceOpening {
 public:
  // Starts opening the device at `frequency` samples per second (the device may choose another).
  explicit AudioDeviceOpening(int frequency);
  // Waits for the thread; a device that opened and that no AudioSystem took is closed again.
  ~AudioDeviceOpening();
  AudioDeviceOpening(const AudioDeviceOpening&) = delete;
  AudioDeviceOpening& operator=(const AudioDeviceOpening&) = delete;

  // The opening started ahead and not yet taken, or null.
  static AudioDeviceOpening* Pending();

  // Waits for the thread and hands the device to the caller, who closes it (Mix_CloseAudio, then
  // SDL_QuitSubSystem(SDL_INIT_AUDIO)). Empty when the device opened, else why not, as a log line's
  // words; SDL's audio subsystem is then shut again. Called once.
  std::string Take();

 private:
  std::thread thread_;
  std::string error_;  // written by the thread, read after the join
  bool taken_ = false;
};

}  // namespace engine
