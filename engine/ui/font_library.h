#pragma once
// FontLibrary: the font faces text is drawn with, each opened once with SDL_ttf.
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
//
// Every size, style and outline of a face draws through that face's one SDL_ttf font, switched
// to what is asked for: an open font holds its own copy of the face's tables and caches, about a
// megabyte for the Chinese face, and a match asks for dozens of sizes. Switching flushes SDL_ttf's
// own small glyph cache, which GlyphCache makes up for by keeping every image it draws.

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
  // The font of `face` set to a pixel size, bold (synthesised) or not, with an outline of
  // `outlinePx` pixels. The same font comes back for every size of a face: it is set as asked
  // until the next call for that face. nullptr if the face cannot be set to that size.
  TTF_Font* Font(int face, int pixelSize, bool bold, int outlinePx);
  // The font of `face` set to a pixel size, its style and outline left as they are (kerning
  // depends on the size alone). nullptr as Font.
  TTF_Font* SizedFont(int face, int pixelSize);

  static int ClampPixelSize(int pixelSize);

 private:
  struct Face {
    std::string path;
    int index = 0;             // face index inside a collection (.ttc)
    TTF_Font* font = nullptr;  // the one open font, set to the size, style and outline below
    int pixelSize = 0;
    bool bold = false;
    int outlinePx = 0;
  };
  bool AddFace(const std::string& path, int index);
  int LookUpFallback(char32_t cp);

  std::vector<Face> faces_;
  std::unordered_map<char32_t, int> fallback_;  // characters looked up through fontconfig
  bool ttfStarted_ = false;
};

}  // namespace engine
