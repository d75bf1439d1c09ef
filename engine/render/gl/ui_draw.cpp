#include "engine/render/gl/ui_draw.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace fl {

namespace {

ImU32 rgba(Vec4 c, float alpha) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f) * 255.f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(alpha));
}

ImVec2 iv(Vec2 v) { return ImVec2(v.x, v.y); }

// A point of the quad from (u, v) in [0, 1]², u across from the left edge, v down from the top.
Vec2 at(const UiQuad& q, float u, float v) {
    Vec2 top = glm::mix(q.corners[0], q.corners[1], u);
    Vec2 bottom = glm::mix(q.corners[3], q.corners[2], u);
    return glm::mix(top, bottom, v);
}

void quadPart(ImDrawList& l, const UiQuad& q, float u0, float v0, float u1, float v1, ImU32 col) {
    l.AddQuadFilled(iv(at(q, u0, v0)), iv(at(q, u1, v0)), iv(at(q, u1, v1)), iv(at(q, u0, v1)), col);
}

// Where a ray from `p` (inside the unit square) at `angle` leaves the square. Angles are in the
// quad's (u, v) frame: 0 points up (−v), growing clockwise on screen.
Vec2 exitPoint(Vec2 p, float angle) {
    Vec2 d(std::sin(angle), -std::cos(angle));
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - p.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -p.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - p.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -p.y / d.y);
    return p + d * t;
}

void drawRadial(ImDrawList& l, const UiQuad& q, const Image& img, ImU32 col) {
    constexpr float kPi = 3.14159265f;
    const int origin = ((img.fillOrigin % 4) + 4) % 4;
    Vec2 pivot(0.5f);
    float start = 0, sweep = 2 * kPi;
    switch (img.fillMethod) {
        case FillMethod::Radial90: {
            // Corners bottom left, top left, top right, bottom right; the sweep runs along the square's inside.
            const Vec2 corners[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
            const float starts[4] = {0, kPi * 0.5f, kPi, kPi * 1.5f};
            pivot = corners[origin];
            start = starts[origin];
            sweep = kPi * 0.5f;
            break;
        }
        case FillMethod::Radial180: {
            // Edge middles bottom, left, top, right.
            const Vec2 mids[4] = {{0.5f, 1}, {0, 0.5f}, {0.5f, 0}, {1, 0.5f}};
            const float starts[4] = {-kPi * 0.5f, 0, kPi * 0.5f, kPi};
            pivot = mids[origin];
            start = starts[origin];
            sweep = kPi;
            break;
        }
        default: {
            const float starts[4] = {kPi, kPi * 0.5f, 0, kPi * 1.5f};  // bottom, right, top, left
            start = starts[origin];
            break;
        }
    }
    float amount = img.fillAmount();
    if (amount <= 0) return;
    const float dir = img.fillClockwise ? 1.f : -1.f;
    const int steps = std::clamp(saturatingInt(std::ceil(48 * amount * sweep / (2 * kPi))), 2, 48);
    Vec2 c = at(q, pivot.x, pivot.y);
    Vec2 prevUv = exitPoint(pivot, start);
    for (int i = 1; i <= steps; ++i) {
        Vec2 uv = exitPoint(pivot, start + dir * sweep * amount * float(i) / float(steps));
        l.AddTriangleFilled(iv(c), iv(at(q, prevUv.x, prevUv.y)), iv(at(q, uv.x, uv.y)), col);
        prevUv = uv;
    }
}

// The sprite "scope": looking through a rifle scope. Everything outside a round lens is the colour
// (black for a real scope), the lens has a dark rim, and a fine reticle with thick outer posts and
// a lit centre dot crosses it.
void drawScope(ImDrawList& l, const UiQuad& q, ImU32 col) {
    const Rect r = q.bounds();
    const Vec2 size = r.size();
    const Vec2 c = r.min + size * 0.5f;
    const float radius = 0.46f * std::min(size.x, size.y);
    // Outside the lens: the strips beside it, then a thick ring from the lens to past the corners.
    l.AddRectFilled(iv(r.min), ImVec2(c.x - radius, r.max.y), col);
    l.AddRectFilled(ImVec2(c.x + radius, r.min.y), iv(r.max), col);
    const float ring = radius * 0.9f;
    l.AddCircle(iv(c), radius + ring * 0.5f - 1.f, col, 128, ring);
    l.AddCircle(iv(c), radius - 5.f, IM_COL32(0, 0, 0, 110), 128, 10.f);
    l.AddCircle(iv(c), radius - 14.f, IM_COL32(0, 0, 0, 40), 128, 10.f);
    const ImU32 ink = IM_COL32(0, 0, 0, 235);
    const float post = radius * 0.45f;
    // Fine lines through the centre, thick posts from the edge inward.
    l.AddLine(ImVec2(c.x - radius, c.y), ImVec2(c.x + radius, c.y), ink, 1.5f);
    l.AddLine(ImVec2(c.x, c.y - radius), ImVec2(c.x, c.y + radius), ink, 1.5f);
    l.AddLine(ImVec2(c.x - radius, c.y), ImVec2(c.x - radius + post, c.y), ink, 6.f);
    l.AddLine(ImVec2(c.x + radius - post, c.y), ImVec2(c.x + radius, c.y), ink, 6.f);
    l.AddLine(ImVec2(c.x, c.y + radius - post), ImVec2(c.x, c.y + radius), ink, 6.f);
    // Range marks down the lower line.
    for (int i = 1; i <= 4; ++i) {
        const float y = c.y + radius * 0.09f * static_cast<float>(i);
        const float half = radius * (i % 2 == 0 ? 0.04f : 0.025f);
        l.AddLine(ImVec2(c.x - half, y), ImVec2(c.x + half, y), ink, 1.5f);
    }
    l.AddCircleFilled(iv(c), 2.5f, IM_COL32(230, 40, 30, 255), 16);
}

void drawImage(ImDrawList& l, const UiQuad& q, const Image& img, ImU32 col) {
    if (img.sprite == "scope") {
        drawScope(l, q, col);
        return;
    }
    if (img.type != ImageType::Filled) {
        quadPart(l, q, 0, 0, 1, 1, col);
        return;
    }
    const float a = img.fillAmount();
    if (a <= 0) return;
    switch (img.fillMethod) {
        case FillMethod::Horizontal:
            if (img.fillOrigin == 1) quadPart(l, q, 1 - a, 0, 1, 1, col);
            else quadPart(l, q, 0, 0, a, 1, col);
            break;
        case FillMethod::Vertical:
            if (img.fillOrigin == 1) quadPart(l, q, 0, 0, 1, a, col);
            else quadPart(l, q, 0, 1 - a, 1, 1, col);
            break;
        default: drawRadial(l, q, img, col); break;
    }
}

void drawText(ImDrawList& l, const UiQuad& q, const std::string& text, float pixelSize, TextAnchor anchor, ImU32 col,
              const UiFonts& fonts) {
    if (text.empty() || pixelSize < 1) return;
    ImFont* font = pixelSize > 24 && fonts.large ? fonts.large : fonts.small;
    if (!font) return;
    Rect r = q.bounds();
    float wrap = std::max(r.size().x, 1.f);
    ImVec2 size = font->CalcTextSizeA(pixelSize, FLT_MAX, wrap, text.c_str(), text.c_str() + text.size());
    const int a = static_cast<int>(anchor);
    float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;
    Vec2 pos(r.min.x + (r.size().x - size.x) * fx, r.min.y + (r.size().y - size.y) * fy);
    l.AddText(font, pixelSize, iv(glm::floor(pos)), col, text.c_str(), text.c_str() + text.size(), wrap);
}

float canvasScale(const GameObject& o, Vec2 screen) {
    Canvas* c = canvasOf(o);
    return c ? c->scaleFactor(screen) : 1.f;
}

}  // namespace

int drawUi(World& world, const EventSystem& events, ImDrawList& list, const UiFonts& fonts, double timeSeconds) {
    const Vec2 screen = events.screenSize();
    int drawn = 0;
    for (const DrawItem& item : events.drawList(world)) {
        Graphic* g = item.graphic;
        if (!g || item.alpha <= 0.f) continue;
        const ImU32 col = rgba(g->color, item.alpha);
        GameObject& o = g->gameObject();
        if (auto* img = dynamic_cast<Image*>(g)) {
            drawImage(list, item.quad, *img, col);
        } else if (auto* text = dynamic_cast<Text*>(g)) {
            drawText(list, item.quad, text->text, float(text->fontSize) * canvasScale(o, screen), text->alignment, col, fonts);
        } else {
            quadPart(list, item.quad, 0, 0, 1, 1, col);
        }
        ++drawn;

        // Controls that have no graphics of their own for their state are shown over their graphic.
        const float groupAlpha = item.alpha / std::max(g->color.a, 1e-3f);
        if (auto* slider = o.getComponent<Slider>(); slider && slider->isActiveAndEnabled()) {
            float t = slider->normalizedValue();
            ImU32 fill = rgba(Vec4(0.35f, 0.65f, 1.f, 1.f), 0.9f * groupAlpha);
            ImU32 knob = rgba(Vec4(1.f), groupAlpha);
            switch (slider->direction) {
                case SliderDirection::LeftToRight: quadPart(list, item.quad, 0, 0.3f, t, 0.7f, fill); quadPart(list, item.quad, t - 0.02f, 0, t + 0.02f, 1, knob); break;
                case SliderDirection::RightToLeft: quadPart(list, item.quad, 1 - t, 0.3f, 1, 0.7f, fill); quadPart(list, item.quad, 0.98f - t, 0, 1.02f - t, 1, knob); break;
                case SliderDirection::BottomToTop: quadPart(list, item.quad, 0.3f, 1 - t, 0.7f, 1, fill); quadPart(list, item.quad, 0, 0.98f - t, 1, 1.02f - t, knob); break;
                case SliderDirection::TopToBottom: quadPart(list, item.quad, 0.3f, 0, 0.7f, t, fill); quadPart(list, item.quad, 0, t - 0.02f, 1, t + 0.02f, knob); break;
            }
        }
        if (auto* field = o.getComponent<InputField>(); field && field->isActiveAndEnabled() && !o.getComponentInChildren<Text>()) {
            Rect r = item.quad.bounds();
            float px = std::max(10.f, r.size().y * 0.5f);
            std::string shown = field->text();
            // A blinking caret while the field takes typing.
            if (field->isFocused() && std::fmod(timeSeconds, 1.0) < 0.55) shown += "|";
            UiQuad inner = item.quad;
            for (Vec2& c : inner.corners) c += Vec2(6.f, 0.f);
            drawText(list, inner, shown, px, TextAnchor::MiddleLeft, rgba(Vec4(0.05f, 0.05f, 0.08f, 1.f), groupAlpha), fonts);
        }
    }
    // The control that keyboard or gamepad navigation selected gets a focus frame.
    if (GameObject* focus = events.currentSelectedGameObject(); focus && events.navigationHighlight() && focus->activeInHierarchy()) {
        const UiQuad q = screenQuadOf(*focus, screen);
        const ImVec2 c[4] = {iv(q.corners[0]), iv(q.corners[1]), iv(q.corners[2]), iv(q.corners[3])};
        list.AddPolyline(c, 4, rgba(Vec4(1.f, 0.82f, 0.25f, 1.f), 1.f), ImDrawFlags_Closed, 4.f);
    }
    return drawn;
}

}  // namespace fl
