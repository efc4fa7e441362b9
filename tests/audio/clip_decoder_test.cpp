#include "engine/audio/clip_decoder.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/audio/sound_files.h"

namespace {

using test::Put16;
using test::Put32;

void Chunk(std::string& out, const char* id, uint32_t claimedSize, const std::string& body) {
  out += id;
  Put32(out, claimedSize);
  out += body;
}

std::string PcmFormat() {
  std::string f;
  Put16(f, 1);      // PCM
  Put16(f, 1);      // mono
  Put32(f, 8000);   // frames per second
  Put32(f, 16000);  // bytes per second
  Put16(f, 2);      // bytes per frame
  Put16(f, 16);     // bits per sample
  return f;
}

// A RIFF file of the given chunks whose own size is honest unless `riffSize` says otherwise.
std::string Riff(const std::string& chunks, int64_t riffSize = -1) {
  std::string out = "RIFF";
  Put32(out, riffSize < 0 ? static_cast<uint32_t>(4 + chunks.size()) : static_cast<uint32_t>(riffSize));
  return out + "WAVE" + chunks;
}

// Records the largest single request SDL makes while it is alive.
class LargestSdlAllocation {
 public:
  LargestSdlAllocation() {
    SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
    instance_ = this;
    SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, free_);
  }
  ~LargestSdlAllocation() {
    SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_);
    instance_ = nullptr;
  }
  size_t Bytes() const { return largest_; }

 private:
  static void Note(size_t bytes) { instance_->largest_ = std::max(instance_->largest_, bytes); }
  static void* Malloc(size_t n) { return Note(n), instance_->malloc_(n); }
  static void* Calloc(size_t count, size_t n) { return Note(count * n), instance_->calloc_(count, n); }
  static void* Realloc(void* p, size_t n) { return Note(n), instance_->realloc_(p, n); }

  static inline LargestSdlAllocation* instance_ = nullptr;
  SDL_malloc_func malloc_ = nullptr;
  SDL_calloc_func calloc_ = nullptr;
  SDL_realloc_func realloc_ = nullptr;
  SDL_free_func free_ = nullptr;
  size_t largest_ = 0;
};

TEST(ClipDecoder, WavSizesTheFileCannotHoldAreRefusedBeforeAnythingIsAllocated) {
  const std::string samples(24, '\0');
  std::string fact;
  Put32(fact, 4000000000u);
  struct Case {
    const char* what;
    std::string bytes;
    const char* fault;
  };
  const std::vector<Case> cases = {
      // 68 bytes whose data chunk claims 4 GB.
      {"data chunk", Riff([&] {
         std::string c;
         Chunk(c, "fmt ", 16, PcmFormat());
         Chunk(c, "data", 0xFFFFFF00u, samples);
         return c;
       }()),
       "chunk \"data\" claims 4294967040 bytes"},
      {"RIFF chunk",
       Riff(
           [&] {
             std::string c;
             Chunk(c, "fmt ", 16, PcmFormat());
             Chunk(c, "data", 24, samples);
             return c;
           }(),
           0xFFFFFFF0u),
       "the RIFF chunk claims"},
      {"format chunk", Riff([&] {
         std::string c;
         Chunk(c, "fmt ", 0x7FFFFFFFu, PcmFormat());
         return c;
       }()),
       "chunk \"fmt \" claims"},
      {"fact count", Riff([&] {
         std::string c;
         Chunk(c, "fmt ", 16, PcmFormat());
         Chunk(c, "fact", 4, fact);
         Chunk(c, "data", 24, samples);
         return c;
       }()),
       "the fact chunk counts 4000000000 samples"},
  };
  ASSERT_EQ(cases[0].bytes.size(), 68u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LargestSdlAllocation largest;
    const engine::DecodedClip clip = engine::ProbeClip(c.bytes.data(), c.bytes.size());
    EXPECT_NE(clip.error.find(c.fault), std::string::npos) << clip.error;
    EXPECT_LT(largest.Bytes(), 1u << 20);
  }
}

TEST(ClipDecoder, HonestWavsStillProbeWithPaddedOddChunksBeforeTheData) {
  const std::string tone = test::WavBytes(0.5f);
  const engine::DecodedClip plain = engine::ProbeClip(tone.data(), tone.size());
  ASSERT_EQ(plain.error, "");
  EXPECT_NEAR(plain.lengthSeconds, 0.5f, 1e-3f);

  std::string chunks;
  Chunk(chunks, "fmt ", 16, PcmFormat());
  Chunk(chunks, "LIST", 3, std::string("abc") + '\0');  // odd chunks carry one byte of padding
  Chunk(chunks, "data", 16000, std::string(16000, '\0'));
  const std::string padded = Riff(chunks);
  const engine::DecodedClip clip = engine::ProbeClip(padded.data(), padded.size());
  ASSERT_EQ(clip.error, "");
  EXPECT_NEAR(clip.lengthSeconds, 1.0f, 1e-3f);
}

// Plain PCM is measured from its headers: SDL never copies the samples just to count them. Other
// encodings (here 32-bit float) still go through SDL, to the same length.
TEST(ClipDecoder, PlainPcmIsMeasuredWithoutCopyingItsSamples) {
  std::string chunks;
  Chunk(chunks, "fmt ", 16, PcmFormat());
  Chunk(chunks, "data", 32000, std::string(32000, '\0'));
  const std::string pcm = Riff(chunks);
  {
    LargestSdlAllocation largest;
    const engine::DecodedClip clip = engine::ProbeClip(pcm.data(), pcm.size());
    ASSERT_EQ(clip.error, "");
    EXPECT_NEAR(clip.lengthSeconds, 2.0f, 1e-3f);
    EXPECT_LT(largest.Bytes(), 32000u);
  }
  std::string floatFormat;
  Put16(floatFormat, 3);      // IEEE float
  Put16(floatFormat, 1);      // mono
  Put32(floatFormat, 8000);   // frames per second
  Put32(floatFormat, 32000);  // bytes per second
  Put16(floatFormat, 4);      // bytes per frame
  Put16(floatFormat, 32);     // bits per sample
  std::string floats;
  Chunk(floats, "fmt ", 16, floatFormat);
  Chunk(floats, "data", 32000, std::string(32000, '\0'));
  const std::string wav = Riff(floats);
  const engine::DecodedClip clip = engine::ProbeClip(wav.data(), wav.size());
  ASSERT_EQ(clip.error, "");
  EXPECT_NEAR(clip.lengthSeconds, 1.0f, 1e-3f);
}

// The last page's granule position gives an Ogg stream's length; a doctored one claims hours of
// sound from a few kilobytes. (Twelve seconds at 8 kHz fill two audio pages: with only one, the
// reader takes the length from that page's own packets.)
TEST(ClipDecoder, OggLengthsTheDataCannotHoldAreRefused) {
  std::string bytes = test::OggBytes(12.0f, 8000);
  const engine::DecodedClip honest = engine::ProbeClip(bytes.data(), bytes.size());
  ASSERT_EQ(honest.error, "");
  EXPECT_NEAR(honest.lengthSeconds, 12.0f, 0.01f);

  const size_t last = bytes.rfind("OggS");
  ASSERT_NE(last, std::string::npos);
  auto* header = reinterpret_cast<unsigned char*>(bytes.data() + last);
  ogg_page page;
  page.header = header;
  page.header_len = 27 + header[26];
  page.body = header + page.header_len;
  page.body_len = static_cast<long>(bytes.size() - last) - page.header_len;
  const uint64_t granule = uint64_t{8000} * 3600 * 24 * 365;
  for (int i = 0; i < 8; ++i) header[6 + i] = static_cast<unsigned char>(granule >> (8 * i));
  ogg_page_checksum_set(&page);

  const engine::DecodedClip doctored = engine::ProbeClip(bytes.data(), bytes.size());
  EXPECT_NE(doctored.error.find("samples claimed by"), std::string::npos) << doctored.error;
  EXPECT_EQ(doctored.lengthSeconds, 0.0f);
}

}  // namespace
