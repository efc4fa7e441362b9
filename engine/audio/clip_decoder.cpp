#include "engine/audio/clip_decoder.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// libvorbisfile reads the bytes through these callbacks.
struct MemoryReader {
  const unsigned char* data;
  size_t size;
  size_t pos;
};

size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
  auto* r = static_cast<MemoryReader*>(source);
  if (size == 0) return 0;
  const size_t n = std::min(count, (r->size - r->pos) / size);
  std::memcpy(out, r->data + r->pos, n * size);
  r->pos += n * size;
  return n;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* r = static_cast<MemoryReader*>(source);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(r->pos);
  if (whence == SEEK_END) base = static_cast<ogg_int64_t>(r->size);
  const ogg_int64_t to = base + offset;
  if (to < 0 || to > static_cast<ogg_int64_t>(r->size)) return -1;
  r->pos = static_cast<size_t>(to);
  return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->pos); }

DecodedClip Failure(std::string error) {
  DecodedClip d;
  d.error = std::move(error);
  return d;
}

DecodedClip ProbeWav(const void* bytes, size_t size) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length))
    return Failure(std::string("bad WAV: ") + SDL_GetError());
  SDL_FreeWAV(buffer);
  const int frameBytes = (SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  if (frameBytes <= 0 || spec.freq <= 0) return Failure("bad WAV: no sample format");
  DecodedClip d;
  d.lengthSeconds =
      static_cast<float>(static_cast<double>(length / static_cast<Uint32>(frameBytes)) / spec.freq);
  return d;
}

DecodedClip ProbeOgg(const void* bytes, size_t size) {
  MemoryReader reader{static_cast<const unsigned char*>(bytes), size, 0};
  OggVorbis_File file;
  const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
  if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) return Failure("bad Ogg Vorbis stream");
  const double seconds = ov_time_total(&file, -1);
  ov_clear(&file);
  if (seconds < 0) return Failure("bad Ogg Vorbis stream: no length");
  DecodedClip d;
  d.lengthSeconds = static_cast<float>(seconds);
  return d;
}

}  // namespace

SoundFormat DetectSoundFormat(const void* bytes, size_t size) {
  const auto* b = static_cast<const char*>(bytes);
  if (size >= 12 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WAVE", 4) == 0)
    return SoundFormat::kWav;
  if (size >= 4 && std::memcmp(b, "OggS", 4) == 0) return SoundFormat::kOggVorbis;
  return SoundFormat::kUnknown;
}

DecodedClip ProbeClip(const void* bytes, size_t size) {
  DecodedClip d;
  switch (DetectSoundFormat(bytes, size)) {
    case SoundFormat::kWav:
      d = ProbeWav(bytes, size);
      break;
    case SoundFormat::kOggVorbis:
      d = ProbeOgg(bytes, size);
      break;
    case SoundFormat::kUnknown:
      return Failure("not a WAV or Ogg Vorbis file");
  }
  if (d.error.empty() && !(d.lengthSeconds > 0.0f)) return Failure("no samples");
  return d;
}

DecodedClip DecodeClipForMixer(const void* bytes, size_t size) {
  // The same checks as the silent backend, so both accept exactly the same files.
  DecodedClip probe = ProbeClip(bytes, size);
  if (!probe.error.empty()) return probe;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&frequency, &format, &channels)) return Failure("the mixer is not open");
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes, static_cast<int>(size)), 1);
  if (!chunk) return Failure(std::string("cannot decode: ") + Mix_GetError());
  const Uint32 frameBytes = static_cast<Uint32>((SDL_AUDIO_BITSIZE(format) / 8) * channels);
  DecodedClip d;
  d.chunk = chunk;
  d.lengthSeconds = static_cast<float>(static_cast<double>(chunk->alen / frameBytes) / frequency);
  if (!(d.lengthSeconds > 0.0f)) {
    Mix_FreeChunk(chunk);
    return Failure("no samples");
  }
  return d;
}

}  // namespace engine
