#pragma once
// Drawable UI elements: texts, images and raw images. Nothing here draws; the desktop client walks
// the draw list (event_system.h) and draws each graphic at its quad with its alpha.
//
// Every graphic has a colour and a cross-fade alpha (1 at creation) that multiplies the colour's
// alpha when drawn, and can be a raycast target (a graphic that is not one never blocks the pointer).

#include <string>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"
#include "engine/core/component.h"

namespace fl {

class Graphic : public Component {
public:
    Vec4 color{1.f, 1.f, 1.f, 1.f};
    bool raycastTarget = true;

    // Fades the cross-fade alpha from its current value to `alpha` (clamped to [0, 1]) over
    // `duration` seconds of unscaled time (ignoreTimeScale) or game time. A duration of 0 or less
    // sets it at once. A new fade replaces a running one. The fade advances while the graphic is
    // active and enabled.
    void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    float crossFadeAlphaValue() const { return fadeAlpha_; }
    bool isFading() const { return fadeRemaining_ > 0; }
    // colour alpha × cross-fade alpha × the canvas groups' alpha above.
    float drawAlpha() const;

    void update() override;

protected:
    static void reflectGraphic(Reflector<Graphic>& r);

private:
    float fadeAlpha_ = 1.f, fadeFrom_ = 1.f, fadeTo_ = 1.f;
    float fadeDuration_ = 0.f, fadeRemaining_ = 0.f;
    bool fadeUnscaled_ = false;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public BehaviourOf<Text, Graphic> {
public:
    std::string text;
    int fontSize = 14;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;

    static void reflect(Reflector<Text>& r);
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public BehaviourOf<Image, Graphic> {
public:
    std::string sprite;  // sprite name; empty draws a plain rectangle of the colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; radial: start edge 0-3
    bool fillClockwise = true;
    bool preserveAspect = false;

    // How much of a Filled image shows, in [0, 1]; values outside are clamped.
    float fillAmount() const { return clamp01(fillAmount_); }
    void setFillAmount(float amount);

    static void reflect(Reflector<Image>& r);

private:
    float fillAmount_ = 1.f;
};

// A plain texture (the pain overlay, backgrounds), with a texture rectangle in [0, 1] units.
class RawImage : public BehaviourOf<RawImage, Graphic> {
public:
    std::string texture;
    Vec4 uvRect{0.f, 0.f, 1.f, 1.f};  // x, y, width, height

    static void reflect(Reflector<RawImage>& r);
};

}  // namespace fl
