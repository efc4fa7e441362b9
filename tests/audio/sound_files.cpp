/*
 * Builds whole sound files in memory from one 440 Hz sine, appending bytes to a string. The WAV
 * path writes a fixed header and then the samples. The Ogg path passes the same sine through the
 * Vorbis encoder, collects its packets in an Ogg stream and copies out the finished pages. Only
 * the last function touches the disk.
 */
#include "tests/audio/sound_files.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace test {

// The low byte goes first: 0x1234 is stored as 34 12.
void Put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

namespace {

// The phase follows from the frame number alone, so a caller can make the tone in pieces without a
// break.
float Tone(int frame, int sampleRate) { return 0.25f * std::sin(6.2831853f * 440.0f * frame / sampleRate); }

// Without `flush`, pages leave only when libogg considers them full enough; with it, the remainder
// is forced out. A page points into the stream's own memory, so its bytes are copied before the
// next call.
void AppendPages(std::string& out, ogg_stream_state& stream, bool flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
  }
}

}  // namespace

std::string WavBytes(float seconds, int sampleRate, int channels) {
  const int frames = static_cast<int>(std::lround(seconds * static_cast<float>(sampleRate)));
  const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
  std::string out = "RIFF";
  // 36 is 4 bytes of "WAVE", 24 of format chunk and 8 of data chunk header. Half a second of mono
  // at 8000 Hz gives 4000 frames, 8000 data bytes and a size of 8036.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, static_cast<uint16_t>(channels));
  Put32(out, static_cast<uint32_t>(sampleRate));
  Put32(out, static_cast<uint32_t>(sampleRate * channels * 2));
  Put16(out, static_cast<uint16_t>(channels * 2));
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (int f = 0; f < frames; ++f) {
    const auto s = static_cast<int16_t>(Tone(f, sampleRate) * 32767.0f);
    for (int c = 0; c < channels; ++c) Put16(out, static_cast<uint16_t>(s));
  }
  return out;
}

std::string OggBytes(float seconds, int sampleRate) {
  vorbis_info info;
  vorbis_info_init(&info);
  vorbis_encode_init_vbr(&info, 1, sampleRate, 0.1f);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);

  std::string out;
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  // The flush ends the header pages here, since Vorbis audio has to begin on a fresh page.
  AppendPages(out, stream, true);

  const int frames = static_cast<int>(std::lround(seconds * static_cast<float>(sampleRate)));
  constexpr int kChunk = 1024;
  int written = 0;
  bool ended = false;
  while (!ended) {
    // At 0.75 s and 22050 Hz there are 16538 frames: sixteen full chunks, one of 154, then zero,
    // which ends the stream.
    const int n = std::min(kChunk, frames - written);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, n);
      for (int i = 0; i < n; ++i) buffer[0][i] = Tone(written + i, sampleRate);
      vorbis_analysis_wrote(&dsp, n);
      written += n;
    } else {
      vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
      ended = true;
    }
    // One chunk may complete no block or several, so the encoder is drained each time.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        AppendPages(out, stream, false);
      }
    }
  }
  AppendPages(out, stream, true);

  // The block and the encoder state depend on the info, so that is cleared last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The temporary stream closes at the end of the statement, so the file is complete on return.
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace test
