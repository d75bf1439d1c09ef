/*
 * Runs the cross-fade of a graphic's alpha and registers the fields that the graphic types expose
 * to reflection. crossFadeAlpha records the start, the target and the time left; update counts
 * that time down and blends between the two, and drawAlpha multiplies the result into the final
 * opacity. Text, Image and RawImage each register the shared Graphic fields before their own.
 */
#include "engine/ui/graphic.h"

#include <cmath>

#include "engine/core/time.h"

namespace fl {

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    if (!std::isfinite(alpha)) return;
    fadeTo_ = clamp01(alpha);
    // The negated test also catches a NaN duration, which would otherwise start a fade.
    if (!(duration > 0) || !std::isfinite(duration)) {
        fadeAlpha_ = fadeTo_;
        fadeRemaining_ = 0;
        return;
    }
    // Starting from the current alpha, even in the middle of another fade, avoids a visible jump.
    fadeFrom_ = fadeAlpha_;
    fadeDuration_ = fadeRemaining_ = duration;
    fadeUnscaled_ = ignoreTimeScale;
}

float Graphic::drawAlpha() const { return clamp01(color.a) * fadeAlpha_ * CanvasGroup::effectiveAlpha(gameObject()); }

void Graphic::update() {
    if (fadeRemaining_ <= 0) return;
    float dt = fadeUnscaled_ ? time().unscaledDeltaTime() : time().deltaTime();
    fadeRemaining_ -= dt;
    if (fadeRemaining_ <= 0) {
        fadeRemaining_ = 0;
        fadeAlpha_ = fadeTo_;
        return;
    }
    // With 0.5 s left of a 2 s fade from 1 to 0, the weight is 0.75 and the alpha 0.25.
    fadeAlpha_ = lerp(fadeFrom_, fadeTo_, 1.f - fadeRemaining_ / fadeDuration_);
}

void Graphic::reflectGraphic(Reflector<Graphic>& r) {
    r.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

void Text::reflect(Reflector<Text>& r) {
    auto base = r.base<Graphic>();
    reflectGraphic(base);
    r.field("text", &Text::text).field("fontSize", &Text::fontSize).field("alignment", &Text::alignment);
}

void Image::setFillAmount(float amount) {
    if (std::isfinite(amount)) fillAmount_ = clamp01(amount);
}

void Image::reflect(Reflector<Image>& r) {
    auto base = r.base<Graphic>();
    reflectGraphic(base);
    r.field("sprite", &Image::sprite)
        .field("type", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect)
        .field("fillAmount", &Image::fillAmount_);
}

void RawImage::reflect(Reflector<RawImage>& r) {
    auto base = r.base<Graphic>();
    reflectGraphic(base);
    r.field("texture", &RawImage::texture).field("uvRect", &RawImage::uvRect);
}

}  // namespace fl
