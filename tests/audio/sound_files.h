#pragma once
// Tiny sound files made in the test, so that no binary clips need to live in the repository:
// a 16-bit PCM WAV writer and an Ogg Vorbis encoder (libvorbisenc), both giving a quiet sine tone.

#include <cstdint>
#include <string>

namespace test {

// The bytes of a WAV file holding `seconds` of a 440 Hz tone.
std::string WavBytes(float seconds, int sampleRate = 8000, int channels = 1);
// The bytes of an Ogg Vorbis file holding `seconds` of a 440 Hz tone.
std::string OggBytes(float seconds, int sampleRate = 22050);
// Appends a little-endian 16- or 32-bit number, as RIFF chunks hold them.
void Put16(std::string& out, uint16_t v);
void Put32(std::string& out, uint32_t v);
// Writes bytes to a file, making its folder if needed.
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace test
