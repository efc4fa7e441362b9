#include "engine/ui/font_library.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "engine/core/log.h"

namespace engine {

namespace {

// An empty path means that no file was found.
struct FontFile {
  std::string path;
  int index = 0;
};

// The static initialiser runs once, so a failed start is remembered and not tried again. FcFini is
// registered only after a successful start.
bool FontConfigReady() {
  static const bool ready = [] {
    if (FcInit() != FcTrue) return false;
    std::atexit([] { FcFini(); });
    return true;
  }();
  return ready;
}

// Reads file and face index of a fontconfig match; with `family`, only if the match is that family.
bool FileOfMatch(FcPattern* match, const char* family, FontFile& out) {
  if (!match) return false;
  if (family) {
    FcChar8* found = nullptr;
    // Fontconfig answers with the nearest font it has, even when the family is not installed, so
    // the name is compared to reject substitutes. Only the match's first family name is looked at.
    if (FcPatternGetString(match, FC_FAMILY, 0, &found) != FcResultMatch ||
        std::string(reinterpret_cast<const char*>(found)) != family) {
      return false;
    }
  }
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) return false;
  out.path = reinterpret_cast<const char*>(file);
  int index = 0;
  if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
  return true;
}

// A face of the named family through fontconfig, else the known path if that file exists; an
// empty path if neither.
FontFile LookUpFace(const FontFaceSource& source) {
  FontFile out;
  if (FontConfigReady()) {
    const char* family = source.family.c_str();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    const bool ok = FileOfMatch(match, family, out);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    if (ok) return out;
  }
  std::error_code ec;
  if (!source.knownPath.empty() && std::filesystem::exists(source.knownPath, ec))
    return {source.knownPath, 0};
  return {};
}

// LookUpFace, once per process for each family and path (fontconfig's first scan is slow).
FontFile FindFace(const FontFaceSource& source) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, std::string>, FontFile> found;
  const std::lock_guard<std::mutex> lock(mutex);
  const auto key = std::make_pair(source.family, source.knownPath);
  auto it = found.find(key);
  if (it == found.end()) it = found.emplace(key, LookUpFace(source)).first;
  return it->second;
}

// The size the faces are opened at; any other is set before use.
constexpr int kOpenPixelSize = 16;

}  // namespace

const FontSources& FontSources::Standard() {
  static const FontSources sources{{
      {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core"},
      {"WenQuanYi Micro Hei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "fonts-wqy-microhei"},
  }};
  return sources;
}

std::vector<FontFaceSource> MissingFontFaces(const FontSources& sources) {
  std::vector<FontFaceSource> missing;
  for (const FontFaceSource& source : sources.faces) {
    if (FindFace(source).path.empty()) missing.push_back(source);
  }
  return missing;
}

FontLibrary::FontLibrary(const FontSources& sources) {
  // SDL_ttf counts its users: every library starts it and stops it once.
  if (TTF_Init() != 0) {
    log::Error(std::string("fonts: SDL_ttf cannot start: ") + TTF_GetError());
    return;
  }
  ttfStarted_ = true;
  for (const FontFaceSource& source : sources.faces) {
    if (const FontFile f = FindFace(source); !f.path.empty()) AddFace(f.path, f.index);
  }
}

FontLibrary::~FontLibrary() {
  for (Face& face : faces_) TTF_CloseFont(face.font);
  if (ttfStarted_) TTF_Quit();
}

bool FontLibrary::AddFace(const std::string& path, int index) {
  if (static_cast<int>(faces_.size()) >= kMaxFaces) return false;
  TTF_Font* font = TTF_OpenFontIndex(path.c_str(), kOpenPixelSize, index);
  if (!font) {
    log::Warn("fonts: cannot open " + path + ": " + TTF_GetError());
    return false;
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  faces_.push_back({path, index, font, kOpenPixelSize, false, 0});
  return true;
}

int FontLibrary::ClampPixelSize(int pixelSize) { return std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize); }

int FontLibrary::FaceFor(char32_t cp) {
  for (size_t f = 0; f < faces_.size(); ++f) {
    if (TTF_GlyphIsProvided32(faces_[f].font, static_cast<Uint32>(cp))) return static_cast<int>(f);
  }
  return LookUpFallback(cp);
}

int FontLibrary::LookUpFallback(char32_t cp) {
  if (auto it = fallback_.find(cp); it != fallback_.end()) return it->second;
  // Face 0 is the answer for control characters, a full face list and failed lookups.
  int face = 0;
  if (cp >= 0x20 && FontConfigReady() && static_cast<int>(faces_.size()) < kMaxFaces) {
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, static_cast<FcChar32>(cp));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcCharSet* has = nullptr;
    FontFile file;
    // The best match may still lack the character, so its own character set is checked before the
    // file is accepted. `has` belongs to the match and is not destroyed separately.
    if (match && FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
        FcCharSetHasChar(has, static_cast<FcChar32>(cp)) && FileOfMatch(match, nullptr, file)) {
      // A file that is already open is reused, so it does not take a second of the kMaxFaces
      // places.
      const auto known = std::find_if(faces_.begin(), faces_.end(), [&](const Face& f) {
        return f.path == file.path && f.index == file.index;
      });
      if (known != faces_.end()) {
        face = static_cast<int>(known - faces_.begin());
      } else if (AddFace(file.path, file.index)) {
        face = static_cast<int>(faces_.size()) - 1;
        log::Info("fonts: " + file.path + " joins for characters the standard faces lack");
      }
    }
    if (match) FcPatternDestroy(match);
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
  }
  // Misses are stored as well, so fontconfig is asked at most once per character.
  fallback_.emplace(cp, face);
  return face;
}

TTF_Font* FontLibrary::SizedFont(int face, int pixelSize) {
  if (face < 0 || face >= FaceCount()) return nullptr;
  Face& f = faces_[static_cast<size_t>(face)];
  pixelSize = ClampPixelSize(pixelSize);
  if (pixelSize != f.pixelSize) {
    if (TTF_SetFontSize(f.font, pixelSize) != 0) {
      log::Warn("fonts: " + f.path + " cannot be set to " + std::to_string(pixelSize) +
                " pixels: " + TTF_GetError());
      return nullptr;
    }
    f.pixelSize = pixelSize;
  }
  return f.font;
}

TTF_Font* FontLibrary::Font(int face, int pixelSize, bool bold, int outlinePx) {
  TTF_Font* font = SizedFont(face, pixelSize);
  if (!font) return nullptr;
  Face& f = faces_[static_cast<size_t>(face)];
  if (bold != f.bold) {
    TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    f.bold = bold;
  }
  outlinePx = std::clamp(outlinePx, 0, kMaxOutline);
  if (outlinePx != f.outlinePx) {
    TTF_SetFontOutline(font, outlinePx);
    f.outlinePx = outlinePx;
  }
  return font;
}

}  // namespace engine
