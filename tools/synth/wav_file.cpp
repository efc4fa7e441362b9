#include "tools/synth/wav_file.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace synth {
namespace {

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xffu));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xffu));
}

// Low half first, which makes the whole number little-endian: 44100 (0xAC44) becomes 44 AC 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xffffu);
  PutU16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// Does no range check, like GetU32 and TagIs; the caller must first make sure that the bytes
// exist.
uint32_t GetU16(const std::vector<uint8_t>& in, size_t at) {
  return static_cast<uint32_t>(in[at]) | (static_cast<uint32_t>(in[at + 1]) << 8);
}

uint32_t GetU32(const std::vector<uint8_t>& in, size_t at) {
  return GetU16(in, at) | (GetU16(in, at + 2) << 16);
}

bool TagIs(const std::vector<uint8_t>& in, size_t at, const char* tag) {
  return std::memcmp(in.data() + at, tag, 4) == 0;
}

// The limits are tested before the cast because converting an out-of-range float to int16_t is
// undefined. An input of 1.0 gives 32767 and anything beyond it gives the same.
int16_t ToPcm(float s) {
  const float scaled = std::nearbyint(s * 32767.0f);
  if (!(scaled > -32767.0f)) return -32767;  // also catches NaN
  if (scaled > 32767.0f) return 32767;
  return static_cast<int16_t>(scaled);
}

}  // namespace

std::vector<uint8_t> EncodeWav(const AudioBuffer& buffer) {
  const uint32_t channels = static_cast<uint32_t>(buffer.Channels());
  const uint32_t frames = static_cast<uint32_t>(buffer.Frames());
  const uint32_t rate = static_cast<uint32_t>(buffer.SampleRate());
  // The size fields hold 32 bits, so the audio must stay below 4 GiB. One second of stereo at
  // 48000 Hz is 192000 bytes.
  const uint32_t dataBytes = frames * channels * 2u;
  std::vector<uint8_t> out;
  out.reserve(44u + dataBytes);
  PutTag(out, "RIFF");
  // Counts everything after this field: 4 bytes of WAVE, 24 of format chunk, 8 of data header and
  // the samples.
  PutU32(out, 36u + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16u);
  PutU16(out, 1u);  // PCM
  PutU16(out, channels);
  PutU32(out, rate);
  PutU32(out, rate * channels * 2u);  // byte rate
  PutU16(out, channels * 2u);         // block align
  PutU16(out, 16u);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (uint32_t f = 0; f < frames; ++f) {
    for (uint32_t c = 0; c < channels; ++c) {
      const int16_t v = ToPcm(buffer.Channel(static_cast<int>(c))[f]);
      PutU16(out, static_cast<uint16_t>(v));
    }
  }
  return out;
}

// The folder must already exist, since opening a stream doesn't create one. A failed open skips
// the write and ends in the same error branch as a failed write.
bool WriteWav(const std::string& path, const AudioBuffer& buffer, std::string* error) {
  const std::vector<uint8_t> bytes = EncodeWav(buffer);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file)
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

std::optional<WavData> DecodeWav(const std::vector<uint8_t>& in, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<WavData> {
    *error = why;
    return std::nullopt;
  };
  if (in.size() < 12 || !TagIs(in, 0, "RIFF") || !TagIs(in, 8, "WAVE")) return fail("not a RIFF WAVE file");
  if (GetU32(in, 4) + 8ull > in.size()) return fail("RIFF size runs past the end of the file");
  WavData wav;
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= in.size()) {
    const uint32_t size = GetU32(in, at + 4);
    const size_t body = at + 8;
    if (body + size > in.size()) return fail("chunk runs past the end of the file");
    if (TagIs(in, at, "fmt ")) {
      if (size < 16) return fail("format chunk too short");
      if (GetU16(in, body) != 1u)
        return fail("not PCM (format tag " + std::to_string(GetU16(in, body)) + ")");
      wav.channels = static_cast<int>(GetU16(in, body + 2));
      const uint32_t rate = GetU32(in, body + 4);
      wav.bitsPerSample = static_cast<int>(GetU16(in, body + 14));
      const uint32_t blockAlign = GetU16(in, body + 12);
      if (wav.channels < 1 || wav.channels > 2) return fail("unsupported channel count");
      // An AudioBuffer needs a rate above 0 that its int holds.
      if (rate == 0 || rate > static_cast<uint32_t>(std::numeric_limits<int>::max()))
        return fail("sample rate " + std::to_string(rate) + " is not from 1 to 2147483647 Hz");
      wav.sampleRate = static_cast<int>(rate);
      if (wav.bitsPerSample != 16) return fail("not 16-bit");
      if (blockAlign != static_cast<uint32_t>(wav.channels) * 2u) return fail("block align does not match");
      if (GetU32(in, body + 8) != static_cast<uint32_t>(wav.sampleRate) * blockAlign) {
        return fail("byte rate does not match");
      }
      haveFormat = true;
    } else if (TagIs(in, at, "data")) {
      if (!haveFormat) return fail("data chunk before the format chunk");
      if (size % (static_cast<uint32_t>(wav.channels) * 2u) != 0) return fail("data is not whole frames");
      wav.samples.resize(size / 2u);
      for (size_t i = 0; i < wav.samples.size(); ++i) {
        wav.samples[i] = static_cast<int16_t>(static_cast<uint16_t>(GetU16(in, body + 2 * i)));
      }
      return wav;
    }
    at = body + size + (size & 1u);  // chunks are padded to even sizes
  }
  return fail("no data chunk");
}

std::optional<WavData> ReadWav(const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = "cannot open " + path;
    return std::nullopt;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Messages about the content don't include the path, unlike the one for a failed open.
  return DecodeWav(bytes, error);
}

// Divides by the same 32767 that ToPcm multiplies by, so full scale comes back as exactly 1. A
// stored -32768, which the encoder never writes, lands just below -1.
AudioBuffer ToBuffer(const WavData& wav) {
  AudioBuffer buffer(wav.channels, wav.sampleRate, wav.Frames());
  for (int64_t f = 0; f < wav.Frames(); ++f) {
    for (int c = 0; c < wav.channels; ++c) {
      buffer.Channel(c)[static_cast<size_t>(f)] = static_cast<float>(wav.At(f, c)) / 32767.0f;
    }
  }
  return buffer;
}

}  // namespace synth
