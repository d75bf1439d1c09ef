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

// ---- The theme ----

// The palette every control shares (screens choose their own panel and text colours).
constexpr Vec4 kAccent{0.96f, 0.56f, 0.16f, 1.f};
constexpr Vec4 kKnob{0.97f, 0.97f, 0.95f, 1.f};
constexpr Vec4 kShadow{0.f, 0.f, 0.f, 1.f};

bool axisAligned(const UiQuad& q) {
    return std::fabs(q.corners[0].y - q.corners[1].y) < 0.5f && std::fabs(q.corners[0].x - q.corners[3].x) < 0.5f;
}

// Corners round with size: panels and buttons, not hairlines, nor covers over the whole screen.
float roundingOf(const Rect& r, Vec2 screen) {
    const Vec2 s = r.size();
    if (s.x >= screen.x * 0.9f && s.y >= screen.y * 0.9f) return 0.f;
    const float side = std::min(s.x, s.y);
    if (side < 6.f) return 0.f;
    return std::min(10.f, side * 0.22f);
}

Vec4 shade(Vec4 c, float k) { return Vec4(glm::clamp(Vec3(c) * k, Vec3(0.f), Vec3(1.f)), c.a); }

void roundRect(ImDrawList& l, Vec2 lo, Vec2 hi, ImU32 col, float rounding, ImDrawFlags flags = 0) {
    if (hi.x - lo.x < 0.5f || hi.y - lo.y < 0.5f) return;
    rounding = std::min(rounding, std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f);
    l.AddRectFilled(iv(lo), iv(hi), col, rounding, flags);
}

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

// A part of an image, (u0, v0) to (u1, v1) of its quad, rounded when it stands upright.
void imagePart(ImDrawList& l, const UiQuad& q, float u0, float v0, float u1, float v1, ImU32 col, float rounding) {
    if (rounding > 0 && axisAligned(q)) {
        Vec2 a = at(q, u0, v0), b = at(q, u1, v1);
        roundRect(l, glm::min(a, b), glm::max(a, b), col, rounding);
    } else {
        quadPart(l, q, u0, v0, u1, v1, col);
    }
}

void drawImage(ImDrawList& l, const UiQuad& q, const Image& img, ImU32 col, float rounding) {
    if (img.sprite == "scope") {
        drawScope(l, q, col);
        return;
    }
    if (img.type != ImageType::Filled) {
        imagePart(l, q, 0, 0, 1, 1, col, rounding);
        return;
    }
    const float a = img.fillAmount();
    if (a <= 0) return;
    switch (img.fillMethod) {
        case FillMethod::Horizontal:
            if (img.fillOrigin == 1) imagePart(l, q, 1 - a, 0, 1, 1, col, rounding);
            else imagePart(l, q, 0, 0, a, 1, col, rounding);
            break;
        case FillMethod::Vertical:
            if (img.fillOrigin == 1) imagePart(l, q, 0, 0, 1, a, col, rounding);
            else imagePart(l, q, 0, 1 - a, 1, 1, col, rounding);
            break;
        default: drawRadial(l, q, img, col); break;
    }
}

// A button's face: a soft drop shadow, the face lighter under the pointer and darker while
// pressed, a sheen along its top, faded when it cannot be pressed.
void drawButton(ImDrawList& l, const UiQuad& q, Vec4 color, float alpha, float rounding, bool hovered, bool pressed, bool enabled) {
    Rect r = q.bounds();
    if (!axisAligned(q)) {
        quadPart(l, q, 0, 0, 1, 1, rgba(color, alpha));
        return;
    }
    if (!enabled) {
        const float grey = (color.r + color.g + color.b) / 3.f;
        color = glm::mix(color, Vec4(grey, grey, grey, color.a), 0.6f);
        alpha *= 0.55f;
    }
    const float k = pressed ? 0.82f : hovered ? 1.18f : 1.f;
    roundRect(l, r.min + Vec2(0, 3), r.max + Vec2(0, 3), rgba(kShadow, alpha * 0.28f), rounding);
    const Vec2 offset = pressed ? Vec2(0, 1.5f) : Vec2(0.f);
    roundRect(l, r.min + offset, r.max + offset, rgba(shade(color, k), alpha), rounding);
    const Vec2 mid(r.max.x, r.min.y + r.size().y * 0.45f);
    roundRect(l, r.min + offset, mid + offset, rgba(Vec4(1.f), alpha * 0.07f), rounding, ImDrawFlags_RoundCornersTop);
}

// A slider: a track in the slider's own colour, filled in the accent colour up to its value,
// with a knob when it can be dragged (otherwise a gauge).
void drawSlider(ImDrawList& l, const UiQuad& q, const Slider& s, Vec4 trackColor, float alpha) {
    const float t = std::clamp(s.normalizedValue(), 0.f, 1.f);
    const bool across = s.direction == SliderDirection::LeftToRight || s.direction == SliderDirection::RightToLeft;
    const bool reversed = s.direction == SliderDirection::RightToLeft || s.direction == SliderDirection::BottomToTop;
    const bool knob = s.isInteractable();
    Rect r = q.bounds();
    const float thick = across ? r.size().y : r.size().x;
    const float bar = knob ? std::max(4.f, thick * 0.36f) : std::max(4.f, thick * 0.6f);
    Vec2 lo = r.min, hi = r.max;
    if (across) lo.y = (r.min.y + r.max.y - bar) * 0.5f, hi.y = lo.y + bar;
    else lo.x = (r.min.x + r.max.x - bar) * 0.5f, hi.x = lo.x + bar;
    roundRect(l, lo, hi, rgba(trackColor, alpha), bar * 0.5f);
    Vec2 flo = lo, fhi = hi, knobAt;
    if (across) {
        const float x = reversed ? hi.x - (hi.x - lo.x) * t : lo.x + (hi.x - lo.x) * t;
        (reversed ? flo.x : fhi.x) = x;
        knobAt = Vec2(x, (lo.y + hi.y) * 0.5f);
    } else {
        const float y = reversed ? hi.y - (hi.y - lo.y) * t : lo.y + (hi.y - lo.y) * t;
        (reversed ? flo.y : fhi.y) = y;
        knobAt = Vec2((lo.x + hi.x) * 0.5f, y);
    }
    roundRect(l, flo, fhi, rgba(kAccent, alpha), bar * 0.5f);
    if (knob) {
        const float radius = std::max(6.f, thick * 0.48f);
        l.AddCircleFilled(iv(knobAt + Vec2(0, 2)), radius, rgba(kShadow, alpha * 0.3f), 20);
        l.AddCircleFilled(iv(knobAt), radius, rgba(kKnob, alpha), 20);
        l.AddCircle(iv(knobAt), radius - 1.f, rgba(kAccent, alpha), 20, 2.f);
    }
}

// A toggle as a switch: a pill, accent-coloured when on, its knob at the end it is switched to.
void drawToggle(ImDrawList& l, const UiQuad& q, const Toggle& tg, Vec4 offColor, float alpha) {
    Rect r = q.bounds();
    const float h = std::min(r.size().y, r.size().x * 0.5f);
    const Vec2 lo(r.min.x, (r.min.y + r.max.y - h) * 0.5f), hi(r.min.x + h * 2.f, lo.y + h);
    roundRect(l, lo, hi, rgba(tg.isOn() ? kAccent : offColor, alpha * (tg.isInteractable() ? 1.f : 0.5f)), h * 0.5f);
    const Vec2 c(tg.isOn() ? hi.x - h * 0.5f : lo.x + h * 0.5f, (lo.y + hi.y) * 0.5f);
    l.AddCircleFilled(iv(c), h * 0.4f, rgba(kKnob, alpha), 20);
}

ImFont* fontFor(const UiFonts& fonts, float pixelSize) {
    if (pixelSize <= UiFonts::kSmallPixels * 1.1f && fonts.small) return fonts.small;
    if (pixelSize <= UiFonts::kMediumPixels * 1.1f && fonts.medium) return fonts.medium;
    return fonts.large ? fonts.large : fonts.small;
}

void drawText(ImDrawList& l, const UiQuad& q, const std::string& text, float pixelSize, TextAnchor anchor, ImU32 col,
              const UiFonts& fonts, bool shadow = true) {
    if (text.empty() || pixelSize < 1) return;
    ImFont* font = fontFor(fonts, pixelSize);
    if (!font) return;
    Rect r = q.bounds();
    float wrap = std::max(r.size().x, 1.f);
    ImVec2 size = font->CalcTextSizeA(pixelSize, FLT_MAX, wrap, text.c_str(), text.c_str() + text.size());
    const int a = static_cast<int>(anchor);
    float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;
    Vec2 pos(r.min.x + (r.size().x - size.x) * fx, r.min.y + (r.size().y - size.y) * fy);
    // A soft shadow keeps light text readable over a bright scene.
    const int alpha = int((col >> IM_COL32_A_SHIFT) & 0xff);
    if (shadow && alpha > 0) {
        const float off = std::max(1.f, pixelSize / 18.f);
        l.AddText(font, pixelSize, iv(glm::floor(pos) + Vec2(off)), IM_COL32(0, 0, 0, alpha * 45 / 100), text.c_str(),
                  text.c_str() + text.size(), wrap);
    }
    l.AddText(font, pixelSize, iv(glm::floor(pos)), col, text.c_str(), text.c_str() + text.size(), wrap);
}

float canvasScale(const GameObject& o, Vec2 screen) {
    Canvas* c = canvasOf(o);
    return c ? c->scaleFactor(screen) : 1.f;
}

}  // namespace

int drawUi(World& world, const EventSystem& events, ImDrawList& list, const UiFonts& fonts, double timeSeconds,
           const UiPointer& pointer) {
    const Vec2 screen = events.screenSize();
    // What a click would reach now: the button under the pointer shows it.
    GameObject* hovered = pointer.present ? events.raycast(world, pointer.position) : nullptr;
    int drawn = 0;
    for (const DrawItem& item : events.drawList(world)) {
        Graphic* g = item.graphic;
        if (!g || item.alpha <= 0.f) continue;
        const ImU32 col = rgba(g->color, item.alpha);
        GameObject& o = g->gameObject();
        const float groupAlpha = item.alpha / std::max(g->color.a, 1e-3f);
        const float rounding = roundingOf(item.quad.bounds(), screen);
        auto* img = dynamic_cast<Image*>(g);
        Slider* slider = o.getComponent<Slider>();
        Toggle* toggle = o.getComponent<Toggle>();
        Button* button = o.getComponent<Button>();
        if (slider && slider->isActiveAndEnabled()) {
            drawSlider(list, item.quad, *slider, g->color, item.alpha);
        } else if (toggle && toggle->isActiveAndEnabled() && img) {
            drawToggle(list, item.quad, *toggle, g->color, item.alpha);
        } else if (button && button->isActiveAndEnabled() && img && img->type != ImageType::Filled) {
            const bool over = hovered == &o && button->isInteractable();
            drawButton(list, item.quad, g->color, item.alpha, rounding, over, over && pointer.down, button->isInteractable());
        } else if (img) {
            drawImage(list, item.quad, *img, col, rounding);
        } else if (auto* text = dynamic_cast<Text*>(g)) {
            drawText(list, item.quad, text->text, float(text->fontSize) * canvasScale(o, screen), text->alignment, col, fonts);
        } else {
            quadPart(list, item.quad, 0, 0, 1, 1, col);
        }
        ++drawn;

        if (auto* field = o.getComponent<InputField>(); field && field->isActiveAndEnabled()) {
            if (field->isFocused() && axisAligned(item.quad)) {
                Rect r = item.quad.bounds();
                list.AddRect(iv(r.min), iv(r.max), rgba(kAccent, groupAlpha), rounding, 0, 2.f);
            }
            if (!o.getComponentInChildren<Text>()) {
                Rect r = item.quad.bounds();
                float px = std::max(10.f, r.size().y * 0.5f);
                std::string shown = field->text();
                // A blinking caret while the field takes typing.
                if (field->isFocused() && std::fmod(timeSeconds, 1.0) < 0.55) shown += "|";
                UiQuad inner = item.quad;
                for (Vec2& c : inner.corners) c += Vec2(8.f, 0.f);
                drawText(list, inner, shown, px, TextAnchor::MiddleLeft, rgba(Vec4(0.05f, 0.05f, 0.08f, 1.f), groupAlpha), fonts, false);
            }
        }
    }
    // The control that keyboard or gamepad navigation selected gets a focus frame.
    if (GameObject* focus = events.currentSelectedGameObject(); focus && events.navigationHighlight() && focus->activeInHierarchy()) {
        const UiQuad q = screenQuadOf(*focus, screen);
        if (axisAligned(q)) {
            Rect r = q.bounds();
            list.AddRect(iv(r.min - Vec2(3.f)), iv(r.max + Vec2(3.f)), rgba(kAccent, 1.f), roundingOf(r, screen) + 3.f, 0, 3.f);
        } else {
            const ImVec2 c[4] = {iv(q.corners[0]), iv(q.corners[1]), iv(q.corners[2]), iv(q.corners[3])};
            list.AddPolyline(c, 4, rgba(kAccent, 1.f), ImDrawFlags_Closed, 3.f);
        }
    }
    return drawn;
}

}  // namespace fl
