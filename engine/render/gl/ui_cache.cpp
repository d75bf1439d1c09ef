/*
 * Draws ImGui's draw data either directly or by way of a texture that is reused while the data
 * stays the same. Each frame draw() hashes the data: a match with the kept picture goes straight
 * to composite(), and a long enough run of equal hashes makes ensureObjects() ready the texture,
 * ImGui draw into it and markTiles() work out which parts to copy. Anything else is drawn
 * directly. A hash of 0 means "do not keep", and failed_ turns keeping off for the rest of the
 * object's life.
 */
#include "engine/render/gl/ui_cache.h"

#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/gl/gl_shaders.h"

namespace fl {

namespace {

// The picture is the window's size: each pixel copies its own texel, no filtering, nothing
// interpolated.
const char* const kCopyVertex = R"(
layout(location = 0) in vec2 aPos;
void main() { gl_Position = vec4(aPos, 0.0, 1.0); }
)";

// gl_FragCoord holds pixel centres such as 10.5, which the ivec2 cuts to texel 10. This needs a
// viewport that starts at (0, 0) and a texture of the same size, both of which composite() sees
// to.
const char* const kCopyFragment = R"(
uniform sampler2D uUi;
out vec4 oColor;
void main() { oColor = texelFetch(uUi, ivec2(gl_FragCoord.xy), 0); }
)";

// A running hash over raw bytes, eight at a time.
struct Hasher {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    void word(uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
    }
    // The last 0 to 7 bytes are padded with zeros and mixed with their count in the top byte, so a
    // short tail differs from one that really ends in zeros. 20 bytes make two whole words and a
    // tail of 4. An empty buffer still mixes in one word.
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; n >= 8; p += 8, n -= 8) {
            uint64_t v;
            std::memcpy(&v, p, 8);
            word(v);
        }
        uint64_t tail = 0;
        std::memcpy(&tail, p, n);
        word(tail ^ (uint64_t(n) << 56));
    }
    // Hashes the object's memory as it lies, so T must be plain data without padding or owned
    // pointers.
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof(T));
    }
};

// What the draw data would put on the screen: its vertices, indices and commands, and the
// screen it is laid out for. Zero when it cannot be kept (a command that calls back).
uint64_t hashOf(ImDrawData* data) {
    Hasher hs;
    hs.value(data->DisplayPos);
    hs.value(data->DisplaySize);
    hs.value(data->FramebufferScale);
    hs.value(data->CmdListsCount);
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* l = data->CmdLists[n];
        hs.bytes(l->VtxBuffer.Data, size_t(l->VtxBuffer.Size) * sizeof(ImDrawVert));
        hs.bytes(l->IdxBuffer.Data, size_t(l->IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& c : l->CmdBuffer) {
            // What a callback draws cannot be told from the data, so the whole frame counts as one
            // not to keep.
            if (c.UserCallback) return 0;
            // The fields go in one by one, which leaves the command's callback pointers out of the
            // hash.
            hs.value(c.ClipRect);
            hs.value(c.TextureId);
            hs.value(c.VtxOffset);
            hs.value(c.IdxOffset);
            hs.value(c.ElemCount);
        }
    }
    // 0 is reserved for "do not keep", so a real hash that lands on it becomes 1.
    return hs.h == 0 ? 1 : hs.h;
}

void framebufferSize(ImDrawData* data, int& w, int& h) {
    w = int(data->DisplaySize.x * data->FramebufferScale.x);
    h = int(data->DisplaySize.y * data->FramebufferScale.y);
}

}  // namespace

UiLayerCache::~UiLayerCache() = default;  // the GL objects go with release(), while the context lives

// Every name goes back to 0, so a later draw() can build the objects anew. The run of equal frames
// is not reset, and neither is failed_.
void UiLayerCache::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    fbo_ = texture_ = program_ = vao_ = vbo_ = 0;
    w_ = h_ = 0;
    kept_ = false;
}

// Any call drops the picture and restarts the count, even one that changes nothing. The GL objects
// stay for reuse.
void UiLayerCache::setEnabled(bool on) {
    enabled_ = on;
    kept_ = false;
    stableFrames_ = 0;
}

// Returns true once the program and a w by h target are ready. The program is built once, the
// texture's storage again at each new size; a failure of either is remembered, so it is logged
// once and not retried every frame.
bool UiLayerCache::ensureObjects(int w, int h) {
    if (failed_) return false;
    if (!program_) {
        program_ = buildProgram(kCopyVertex, kCopyFragment, "", "UI copy");
        if (!program_) {
            logError("render", "the UI copy shader did not build: the UI is drawn directly each frame");
            failed_ = true;
            return false;
        }
        textureUniform_ = glGetUniformLocation(program_, "uUi");
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glEnableVertexAttribArray(0);
        // The vertex array remembers vbo_ as the source of attribute 0, so markTiles() can refill
        // that buffer without setting this up again.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        glBindVertexArray(0);
    }
    // w_ and h_ are set only after the framebuffer proved complete, so a match means the target
    // can be used as it is.
    if (w == w_ && h == h_ && fbo_) return true;
    if (!texture_) glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists, and GL's default minifying filter expects mipmaps: without this the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!fbo_) glGenFramebuffers(1, &fbo_);
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (!complete) {
        logError("render", str("the UI's ", w, "x", h, " picture cannot be drawn into: the UI is drawn directly each frame"));
        failed_ = true;
        return false;
    }
    w_ = w, h_ = h;
    return true;
}

// The tiles any triangle of the UI touches (its bounds, a pixel wider for the smoothed edges, within
// its command's clip), merged along each row of tiles into quads to copy.
void UiLayerCache::markTiles(ImDrawData* data, int w, int h) {
    // Rounded up, so a partial tile at the right or bottom counts: a width of 1283 gives 161
    // tiles, the last 3 pixels wide.
    const int tilesX = (w + kTile - 1) / kTile, tilesY = (h + kTile - 1) / kTile;
    std::vector<uint8_t> marked(size_t(tilesX) * size_t(tilesY), 0);
    const ImVec2 off = data->DisplayPos, scale = data->FramebufferScale;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* l = data->CmdLists[n];
        for (const ImDrawCmd& c : l->CmdBuffer) {
            const float cx0 = std::max((c.ClipRect.x - off.x) * scale.x, 0.f), cy0 = std::max((c.ClipRect.y - off.y) * scale.y, 0.f);
            const float cx1 = std::min((c.ClipRect.z - off.x) * scale.x, float(w)), cy1 = std::min((c.ClipRect.w - off.y) * scale.y, float(h));
            // Written as a negated test so that a clip with NaN in it is skipped along with an
            // empty one.
            if (!(cx0 < cx1 && cy0 < cy1)) continue;
            for (unsigned i = 0; i + 2 < c.ElemCount; i += 3) {
                // The box starts inside out. If no corner widens it, it stays so and is dropped
                // below.
                float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
                for (unsigned k = 0; k < 3; ++k) {
                    const size_t index = size_t(l->IdxBuffer[int(c.IdxOffset + i + k)]) + c.VtxOffset;
                    if (index >= size_t(l->VtxBuffer.Size)) continue;
                    const ImVec2 p = l->VtxBuffer[int(index)].pos;
                    const float px = (p.x - off.x) * scale.x, py = (p.y - off.y) * scale.y;
                    x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
                }
                // The clip was already held to the picture, so from here nothing is negative and
                // int() rounds down. A triangle from x 17.5 to 30.2 widens to 16.5 to 31.2 and
                // marks tiles 2 and 3.
                x0 = std::max(x0 - 1.f, cx0), y0 = std::max(y0 - 1.f, cy0);
                x1 = std::min(x1 + 1.f, cx1), y1 = std::min(y1 + 1.f, cy1);
                if (!(x0 < x1 && y0 < y1)) continue;
                // x1 may equal the width exactly, which would give a tile one past the end, hence
                // the min.
                const int tx0 = int(x0) / kTile, tx1 = std::min(int(x1) / kTile, tilesX - 1);
                const int ty0 = int(y0) / kTile, ty1 = std::min(int(y1) / kTile, tilesY - 1);
                for (int ty = ty0; ty <= ty1; ++ty)
                    std::fill(marked.begin() + ty * tilesX + tx0, marked.begin() + ty * tilesX + tx1 + 1, uint8_t(1));
            }
        }
    }
    quads_.clear();
    auto corner = [&](float x, float y) {  // x from the left, y from the top, in pixels
        // Pixels to clip space, with y turned over because GL's runs upward. In a 1280 by 720
        // picture, (320, 180) becomes (-0.5, 0.5).
        quads_.insert(quads_.end(), {x / float(w) * 2.f - 1.f, 1.f - y / float(h) * 2.f});
    };
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX;) {
            if (!marked[size_t(ty * tilesX + tx)]) {
                ++tx;
                continue;
            }
            // A run of marked tiles 2, 3 and 4 becomes one quad from pixel 16 to 40. Runs do not
            // overlap, which matters because a pixel copied twice would be blended twice.
            const int from = tx;
            while (tx < tilesX && marked[size_t(ty * tilesX + tx)]) ++tx;
            const float x0 = float(from * kTile), x1 = float(std::min(tx * kTile, w));
            const float y0 = float(ty * kTile), y1 = float(std::min((ty + 1) * kTile, h));
            corner(x0, y0), corner(x1, y0), corner(x1, y1);
            corner(x0, y0), corner(x1, y1), corner(x0, y1);
        }
    quadVertices_ = int(quads_.size() / 2);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads_.size() * sizeof(float)), quads_.data(), GL_STATIC_DRAW);
}

// Draws the marked quads into whatever framebuffer is bound, and puts back each piece of GL state
// it changes.
void UiLayerCache::composite() {
    if (quadVertices_ == 0) return;
    GLint program = 0, vao = 0, texture = 0, active = 0, srcRgb = 0, dstRgb = 0, srcAlpha = 0, dstAlpha = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // Unit 0 is made active before its texture is asked for, since the binding belongs to the
    // active unit. The restore below runs the other way: texture first, then the unit.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_BLEND_SRC_RGB, &srcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &dstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLboolean blend = glIsEnabled(GL_BLEND), depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
                    scissor = glIsEnabled(GL_SCISSOR_TEST);

    glViewport(0, 0, w_, h_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the picture is premultiplied
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(program_);
    glUniform1i(textureUniform_, 0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, quadVertices_);

    glBindVertexArray(GLuint(vao));
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    glActiveTexture(GLenum(active));
    glUseProgram(GLuint(program));
    glBlendFuncSeparate(GLenum(srcRgb), GLenum(dstRgb), GLenum(srcAlpha), GLenum(dstAlpha));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (!blend) glDisable(GL_BLEND);
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

bool UiLayerCache::draw(ImDrawData* data) {
    int w = 0, h = 0;
    framebufferSize(data, w, h);
    if (w <= 0 || h <= 0) return false;
    // While keeping is off or has failed, 0 skips the hashing and rules out both the lookup and
    // the count.
    const uint64_t hash = enabled_ && !failed_ ? hashOf(data) : 0;
    // A picture outlives frames that differ from it: if the UI changes briefly and then returns to
    // the same data, it serves again at once.
    if (hash != 0 && kept_ && hash == keptHash_ && w == w_ && h == h_) {
        composite();
        return true;
    }
    // Counts repeats, not frames: with kHoldFrames at 4, equal frames give 0, 1, 2, 3, so three
    // are drawn directly and the fourth makes the picture.
    stableFrames_ = hash != 0 && hash == lastHash_ ? stableFrames_ + 1 : 0;
    lastHash_ = hash;
    // What has come out the same a few frames running is likely to stay: draw it into the picture.
    // (Text typed out a letter every other frame or so is drawn directly: keeping each step of it
    // would cost more than it saves.)
    if (stableFrames_ >= kHoldFrames - 1 && ensureObjects(w, h)) {
        GLint previous = 0;
        GLfloat clear[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        // glClear keeps to the scissor box, so a scissor left on would leave old pixels outside
        // it.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // White at alpha 0.5 over the cleared target is stored as 0.5 in all four channels. Copied
        // over a scene of 0.2 it gives 0.5 + 0.2 * 0.5 = 0.6, as direct drawing would.
        ImGui_ImplOpenGL3_RenderDrawData(data);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        if (scissor) glEnable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        markTiles(data, w, h);
        keptHash_ = hash;
        kept_ = true;
        // The UI has so far gone only into the texture, so this frame needs the copy too.
        composite();
        return true;
    }
    ImGui_ImplOpenGL3_RenderDrawData(data);
    return false;
}

}  // namespace fl
