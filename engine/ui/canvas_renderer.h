#pragma once
// CanvasRenderer: draws a UiDrawList with OpenGL 3.3 core (through libepoxy): one streamed vertex
// and index buffer, one texture per atlas page, one draw call per batch. A page's texture is only
// as tall as the rows its images use (rounded up to a power of two) and grows with them. Blending is straight
// alpha; depth testing and face culling are off while it draws and restored afterwards, as is
// sRGB conversion (UI colours are meant as written).
//
// Make, use and destroy it with the same GL context current; Abandon() forgets the GL objects
// when that context is already gone.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class UiDrawList;
class UiAtlas;

class CanvasRenderer {
 public:
  CanvasRenderer() = default;
  ~CanvasRenderer();
  CanvasRenderer(const CanvasRenderer&) = delete;
  CanvasRenderer& operator=(const CanvasRenderer&) = delete;

  // Draws over the bound framebuffer, `width` × `height` pixels, origin at the bottom left.
  void Draw(const UiDrawList& list, UiAtlas& atlas, int width, int height);
  void Abandon();

  int LastDrawCalls() const { return lastDrawCalls_; }
  // The height of the texture for a page whose first `usedRows` rows are drawn on.
  static int TextureRows(int usedRows);
  static constexpr int kFirstTextureRows = 256;

 private:
  bool Init();
  void SyncTextures(UiAtlas& atlas);

  struct PageTexture {
    unsigned name = 0;
    int rows = 0;
  };

  unsigned program_ = 0;
  unsigned vao_ = 0;
  unsigned vbo_ = 0;
  unsigned ebo_ = 0;
  int screenLocation_ = -1;
  int uvScaleLocation_ = -1;
  std::vector<PageTexture> textures_;
  size_t vertexCapacity_ = 0;  // bytes
  size_t indexCapacity_ = 0;
  int lastDrawCalls_ = 0;
  bool ready_ = false;
  bool failed_ = false;
};

}  // namespace engine
