#pragma once
// The drawn UI kept as a picture while it stays the same. Most frames the HUD shows what it
// showed the frame before; drawing it again costs the software renderer every small triangle of
// its text and rounded panels and every layer of its shadows and sheens. Once the UI's draw data
// has come out the same a few frames running, it is drawn once into a texture of its own, and from
// then on, while the draw data stays the same, only the tiles of the screen it covers are copied
// over the scene from that texture, one layer of plain pixels. A UI that changes is drawn as
// before, directly, until it holds still again.
//
// The texture holds colour premultiplied by its alpha (blending into a cleared, transparent
// target leaves it so), so copying it over the scene gives what drawing directly would, to within
// rounding. Needs a current GL 3.3 core context for every call after construction, on one thread.

#include <cstdint>
#include <vector>

struct ImDrawData;

namespace fl {

class UiLayerCache {
public:
    UiLayerCache() = default;
    ~UiLayerCache();
    UiLayerCache(const UiLayerCache&) = delete;
    UiLayerCache& operator=(const UiLayerCache&) = delete;

    // Draws the UI into the bound framebuffer, from the kept picture when its draw data is what the
    // picture was made from. Returns whether the picture served.
    bool draw(ImDrawData* data);
    // Off: always drawn directly (the kept picture is let go).
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }
    // Frees the GL objects while the context is still current.
    void release();

    static constexpr int kTile = 8;        // pixels: the copy covers whole tiles the UI touches
    static constexpr int kHoldFrames = 4;  // frames the draw data must come out the same to be kept

private:
    bool ensureObjects(int w, int h);
    void markTiles(ImDrawData* data, int w, int h);
    void composite();

    bool enabled_ = true;
    bool failed_ = false;  // the GL objects could not be made: always direct
    uint64_t lastHash_ = 0, keptHash_ = 0;
    int stableFrames_ = 0;
    bool kept_ = false;
    int w_ = 0, h_ = 0;
    uint32_t fbo_ = 0, texture_ = 0, program_ = 0, vao_ = 0, vbo_ = 0;
    int textureUniform_ = -1;
    int quadVertices_ = 0;
    std::vector<float> quads_;
};

}  // namespace fl
