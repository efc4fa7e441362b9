#pragma once
// FontLibrary: the font faces text is drawn with, and the SDL_ttf fonts opened from them.
//
// The faces come from FontSources: for the game (FontSources::Standard()) face 0 is DejaVu Sans
// (Latin with every accent the seven languages use, Greek, Cyrillic), face 1 WenQuanYi Micro Hei
// (Chinese and Korean), each found through fontconfig with the Debian path as a fallback, once per
// process. A face found nowhere is left out without a word: MissingFontFaces says which, and the
// program decides (a windowed run stops, naming the package). A character no listed face has is
// looked up through fontconfig the first time it is drawn; a face found that way joins the list.
// A character no face has is drawn with face 0's missing-glyph box.
//
// Sizes are pixel sizes of the em square (SDL_ttf point sizes at 72 dpi), clamped to
// [kMinPixelSize, kMaxPixelSize]; outlines are whole pixels in [0, kMaxOutline].

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// One face to draw text with.
struct FontFaceSource {
  std::string family;     // the fontconfig family asked for, matched exactly
  std::string knownPath;  // where the Debian package puts the file, looked at when fontconfig has none
  std::string package;    // the Debian package that provides the face, named when it is missing
};

// The faces a FontLibrary opens, face 0 first.
struct FontSources {
  std::vector<FontFaceSource> faces;

  // The game's two faces.
  static const FontSources& Standard();
};

// The faces of `sources` found neither through fontconfig nor at their known path.
std::vector<FontFaceSource> MissingFontFaces(const FontSources& sources);

class FontLibrary {
 public:
  static constexpr int kMinPixelSize = 4;
  static constexpr int kMaxPixelSize = 256;
  static constexpr int kMaxOutline = 16;
  static constexpr int kMaxFaces = 8;

  explicit FontLibrary(const FontSources& sources = FontSources::Standard());
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // At least one face could be opened; without one, text measures as empty and draws nothing.
  bool Ready() const { return !faces_.empty(); }
  int FaceCount() const { return static_cast<int>(faces_.size()); }
  const std::string& FacePath(int face) const { return faces_[static_cast<size_t>(face)].path; }

  // The face that draws `cp`.
  int FaceFor(char32_t cp);
  // The font of `face` at a pixel size, bold (synthesised) or not, with an outline of
  // `outlinePx` pixels; opened on first use and kept. nullptr if the face cannot be opened.
  TTF_Font* Font(int face, int pixelSize, bool bold, int outlinePx);

  static int ClampPixelSize(int pixelSize);

 private:
  struct Face {
    std::string path;
    int index = 0;              // face index inside a collection (.ttc)
    TTF_Font* probe = nullptr;  // a small instance for asking which characters the face has
  };
  bool AddFace(const std::string& path, int index);
  int LookUpFallback(char32_t cp);

  std::vector<Face> faces_;
  std::unordered_map<uint64_t, TTF_Font*> fonts_;
  std::unordered_map<char32_t, int> fallback_;  // characters looked up through fontconfig
  bool ttfStarted_ = false;
};

}  // namespace engine
