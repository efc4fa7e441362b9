#pragma once
// AudioClip: one loaded sound (WAV or OGG), shared by every source that plays it. A clip is a cheap
// handle: copies share the same decoded samples, which live as long as any copy, the AudioSystem's
// cache or a playing voice holds them. An empty clip (a failed load, or a default-constructed one)
// plays nothing.
//
// Clips are made by AudioSystem::LoadClip or AudioSystem::ClipFromBytes and play only on sources of
// the World whose AudioSystem made them: the samples are decoded into that device's format.

#include <cstdint>
#include <memory>
#include <string>

struct Mix_Chunk;

namespace engine {

// The decoded data behind a clip. Only the AudioSystem makes these.
struct ClipData {
  ClipData() = default;
  ClipData(const ClipData&) = delete;
  ClipData& operator=(const ClipData&) = delete;
  ~ClipData();

  std::string name;            // resource path, or the name given with the bytes
  float lengthSeconds = 0.0f;  // always > 0
  Mix_Chunk* chunk = nullptr;  // samples in the device's format; none on the silent backend
  uint64_t session = 0;        // the AudioSystem that decoded it
};

class AudioClip {
 public:
  AudioClip() = default;
  explicit AudioClip(std::shared_ptr<const ClipData> data) : data_(std::move(data)) {}

  bool IsEmpty() const { return data_ == nullptr; }
  explicit operator bool() const { return data_ != nullptr; }
  // Seconds of sound; 0 for an empty clip.
  float Length() const { return data_ ? data_->lengthSeconds : 0.0f; }
  // The resource path it was loaded from; empty for an empty clip.
  const std::string& Name() const;
  const std::shared_ptr<const ClipData>& Data() const { return data_; }

  // The same loaded sound (two empty clips are equal).
  friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.data_ == b.data_; }

 private:
  std::shared_ptr<const ClipData> data_;
};

}  // namespace engine
