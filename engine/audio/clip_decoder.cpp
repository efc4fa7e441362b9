#include "engine/audio/clip_decoder.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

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

uint32_t Read32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// SDL allocates what a WAV's headers announce before it reads a byte of it, so a file of a few
// bytes claiming 4 GB of samples would cost 4 GB. Every chunk must fit in the file and, where a
// "fact" chunk counts the samples, the data must be able to hold them; returns what is wrong, or
// nothing.
std::string CheckWavSizes(const unsigned char* bytes, size_t size) {
  const uint64_t riffSize = Read32(bytes + 4);
  if (riffSize + 8 > size)
    return "the RIFF chunk claims " + std::to_string(riffSize) + " bytes, more than the file holds";
  const size_t end = static_cast<size_t>(riffSize) + 8;
  uint64_t dataBytes = 0, factFrames = 0;
  bool hasFormat = false, hasData = false, hasFact = false;
  uint16_t channels = 0;
  for (size_t at = 12; at + 8 <= end;) {
    const std::string id(reinterpret_cast<const char*>(bytes + at), 4);
    const uint64_t chunkSize = Read32(bytes + at + 4);
    if (chunkSize > end - at - 8) {
      return "chunk \"" + id + "\" claims " + std::to_string(chunkSize) + " bytes, more than the file holds";
    }
    const unsigned char* body = bytes + at + 8;
    if (id == "fmt " && chunkSize >= 16) {
      hasFormat = true;
      channels = Read16(body + 2);
    } else if (id == "data") {
      hasData = true;
      dataBytes = chunkSize;
    } else if (id == "fact" && chunkSize >= 4) {
      hasFact = true;
      factFrames = Read32(body);
    }
    at += 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1);
  }
  if (!hasFormat || !hasData) return "no format or no data chunk";
  if (channels == 0) return "no channels";
  // No format SDL reads packs more than two sample frames into a byte (4-bit ADPCM, mono), plus
  // the two that open each ADPCM block.
  if (hasFact && factFrames > 2 * dataBytes + 2) {
    return "the fact chunk counts " + std::to_string(factFrames) + " samples, more than " +
           std::to_string(dataBytes) + " bytes of data hold";
  }
  return "";
}

// The length of plain 8- or 16-bit PCM, read from the headers (already checked by CheckWavSizes):
// no need to have SDL copy every sample only to count them. Anything else is left to SDL.
std::optional<float> PlainPcmSeconds(const unsigned char* bytes) {
  const size_t end = static_cast<size_t>(Read32(bytes + 4)) + 8;
  uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t rate = 0;
  uint64_t dataBytes = 0;
  bool hasFormat = false, hasData = false;
  for (size_t at = 12; at + 8 <= end;) {
    const uint64_t chunkSize = Read32(bytes + at + 4);
    const unsigned char* body = bytes + at + 8;
    if (std::memcmp(bytes + at, "fmt ", 4) == 0 && chunkSize >= 16 && !hasFormat) {
      hasFormat = true;
      format = Read16(body);
      channels = Read16(body + 2);
      rate = Read32(body + 4);
      blockAlign = Read16(body + 12);
      bits = Read16(body + 14);
    } else if (std::memcmp(bytes + at, "data", 4) == 0 && !hasData) {
      hasData = true;
      dataBytes = chunkSize;
    }
    at += 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1);
  }
  const bool plain = hasFormat && hasData && format == 1 && (bits == 8 || bits == 16) && channels >= 1 &&
                     channels <= 8 && blockAlign == channels * (bits / 8) && rate >= 1 && rate <= 384000;
  if (!plain) return std::nullopt;
  return static_cast<float>(static_cast<double>(dataBytes / blockAlign) / rate);
}

DecodedClip ProbeWav(const void* bytes, size_t size) {
  if (const std::string fault = CheckWavSizes(static_cast<const unsigned char*>(bytes), size); !fault.empty())
    return Failure("bad WAV: " + fault);
  if (const std::optional<float> seconds = PlainPcmSeconds(static_cast<const unsigned char*>(bytes))) {
    DecodedClip d;
    d.lengthSeconds = *seconds;
    return d;
  }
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
  // The length comes from the last page's granule position, which nothing ties to the data: each
  // audio packet takes at least a byte and gives at most half a long block of samples.
  const vorbis_info* info = ov_info(&file, -1);
  const ogg_int64_t samples = ov_pcm_total(&file, -1);
  const long blockSize = info ? vorbis_info_blocksize(const_cast<vorbis_info*>(info), 1) : 0;
  const double seconds = ov_time_total(&file, -1);
  ov_clear(&file);
  if (samples < 0 || seconds < 0) return Failure("bad Ogg Vorbis stream: no length");
  if (blockSize <= 0 || static_cast<uint64_t>(samples) / static_cast<uint64_t>(blockSize / 2 + 1) > size) {
    return Failure("bad Ogg Vorbis stream: " + std::to_string(samples) + " samples claimed by " +
                   std::to_string(size) + " bytes");
  }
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
