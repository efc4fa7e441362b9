// WAV files: what the writer puts in the header and samples, and what the reader refuses.

#include "tools/synth/wav_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using synth::AudioBuffer;
using synth::DecodeWav;
using synth::EncodeWav;

// Checks the WAV writer byte by byte against fixed header offsets, then feeds its output to the
// reader. The two small helpers read little-endian fields, so the header checks don't depend on
// the reader under test. The refusal and chunk-skipping tests start from a small valid file and
// edit its bytes in place, relying on the same 44-byte layout.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  // The top byte is widened first because a uint8_t promotes to signed int, where shifting a value
  // of 128 or more by 24 would reach the sign bit. Bytes 0x22 0x56 0 0 give 34 + 86 * 256 = 22050.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

TEST(WavFile, HeaderDescribesStereoPcmAndSamplesRoundTrip) {
  AudioBuffer buffer(2, 22050, 4);
  const float left[4] = {0.0f, 0.5f, -1.0f, 1.7f};     // 1.7 is beyond full scale: clamped
  const float right[4] = {-0.5f, 1.0f, -1.6f, 1e-6f};  // -1.6 likewise
  for (int i = 0; i < 4; ++i) {
    buffer.Channel(0)[static_cast<size_t>(i)] = left[i];
    buffer.Channel(1)[static_cast<size_t>(i)] = right[i];
  }
  const std::vector<uint8_t> bytes = EncodeWav(buffer);
  // 44 header bytes plus 4 frames of 2 channels at 2 bytes each: 60. The RIFF size leaves out its
  // own first 8 bytes, so it reads 52.
  ASSERT_EQ(bytes.size(), 44u + 4u * 2u * 2u);
  EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
  EXPECT_EQ(U32(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(U32(bytes, 16), 16u);
  EXPECT_EQ(U16(bytes, 20), 1u);          // PCM
  EXPECT_EQ(U16(bytes, 22), 2u);          // channels
  EXPECT_EQ(U32(bytes, 24), 22050u);      // rate
  EXPECT_EQ(U32(bytes, 28), 22050u * 4);  // byte rate
  EXPECT_EQ(U16(bytes, 32), 4u);          // block align
  EXPECT_EQ(U16(bytes, 34), 16u);
  EXPECT_EQ(std::memcmp(bytes.data() + 36, "data", 4), 0);
  EXPECT_EQ(U32(bytes, 40), 16u);

  std::string error;
  const std::optional<synth::WavData> wav = DecodeWav(bytes, &error);
  ASSERT_TRUE(wav) << error;
  EXPECT_EQ(wav->channels, 2);
  EXPECT_EQ(wav->sampleRate, 22050);
  ASSERT_EQ(wav->Frames(), 4);
  // Samples scale by 32767 and round to nearest: 0.5 gives 16383.5, stored as 16384. Clamping
  // comes first, so -1.6 ends at -32767 and -32768 does not appear.
  const int16_t expectLeft[4] = {0, 16384, -32767, 32767};
  const int16_t expectRight[4] = {-16384, 32767, -32767, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(wav->At(i, 0), expectLeft[i]) << i;
    EXPECT_EQ(wav->At(i, 1), expectRight[i]) << i;
  }
}

// A valid mono file with one sample, to be damaged by each case below.
std::vector<uint8_t> Valid() {
  // Two mono frames make 4 data bytes and a 48-byte file; the offsets edited below depend on that.
  AudioBuffer buffer(1, 44100, 2);
  buffer.Channel(0)[0] = 0.25f;
  return EncodeWav(buffer);
}

struct Damage {
  const char* what;
  void (*apply)(std::vector<uint8_t>&);
  const char* expected;  // part of the error text
};

TEST(WavFile, ReaderRefusesDamagedFilesWithAReason) {
  const Damage cases[] = {
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, "not a RIFF"},
      {"wrong form", [](std::vector<uint8_t>& b) { std::memcpy(b.data() + 8, "AVI ", 4); }, "not a RIFF"},
      {"truncated data", [](std::vector<uint8_t>& b) { b.pop_back(); }, "past the end"},
      {"float format", [](std::vector<uint8_t>& b) { b[20] = 3; }, "not PCM"},
      {"8-bit", [](std::vector<uint8_t>& b) { b[34] = 8; }, "not 16-bit"},
      {"three channels", [](std::vector<uint8_t>& b) { b[22] = 3; }, "channel count"},
      {"byte rate off", [](std::vector<uint8_t>& b) { b[28] ^= 1; }, "byte rate"},
      // Each with the byte rate that matches it, so that only the rate itself is wrong.
      {"no sample rate", [](std::vector<uint8_t>& b) { std::memset(b.data() + 24, 0, 8); }, "sample rate 0"},
      {"sample rate past an int",
       [](std::vector<uint8_t>& b) {
         std::memset(b.data() + 24, 0, 8);
         b[27] = 0x80;  // 2^31 Hz; times the block align of 2 it wraps to a byte rate of 0
       },
       "sample rate 2147483648"},
      {"half a frame",
       [](std::vector<uint8_t>& b) {
         b[40] = 3;
         b.pop_back();
         b[4] -= 1;
       },
       "whole frames"},
      {"no data chunk", [](std::vector<uint8_t>& b) { std::memcpy(b.data() + 36, "junk", 4); },
       "no data chunk"},
  };
  for (const Damage& d : cases) {
    std::vector<uint8_t> bytes = Valid();
    d.apply(bytes);
    std::string error;
    EXPECT_FALSE(DecodeWav(bytes, &error)) << d.what;
    EXPECT_NE(error.find(d.expected), std::string::npos) << d.what << ": " << error;
  }
}

TEST(WavFile, ReaderSkipsChunksItDoesNotKnow) {
  std::vector<uint8_t> bytes = Valid();
  // A "LIST" chunk of odd size (padded to even) between the format and the data.
  const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Offset 36 is where the format chunk ends (12 + 8 + 16). The new chunk declares 3 bytes but
  // occupies 4, so a reader that ignored the padding would look for "data" one byte early.
  bytes.insert(bytes.begin() + 36, std::begin(list), std::end(list));
  // Changing the low byte is enough: 40 + 12 = 52, with no carry.
  bytes[4] = static_cast<uint8_t>(bytes[4] + sizeof(list));
  std::string error;
  const std::optional<synth::WavData> wav = DecodeWav(bytes, &error);
  ASSERT_TRUE(wav) << error;
  ASSERT_EQ(wav->Frames(), 2);
  EXPECT_EQ(wav->At(0, 0), 8192);
}

}  // namespace
