#pragma once
// Scene-wide look (RenderSettings) and the quality levels (QualitySettings): engine services the
// scene builders and the settings menu change at run time; the client reads them every frame.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace fl {

// The sky's material: named float parameters the sky is drawn with, as scenes set them:
//   "_Rotation"   degrees the cloud layer is turned about +Y (the match flow turns it with time)
//   "_CloudCover" 0 clear to 1 overcast (absent: 0.35)
//   "_SunSize"    angular radius of the sun's disc, degrees (absent: 1.2)
//   "_Exposure"   brightness of the whole sky (absent: 1)
// Other names are kept (a scene may store its own) and read back, but draw nothing.
struct SkyMaterial {
    std::vector<std::pair<std::string, float>> floats;

    // A value that is not a number logs one line ("render") and is ignored.
    void setFloat(std::string_view name, float value);
    // The parameter, or fallback when the material has none of that name.
    float getFloat(std::string_view name, float fallback = 0.f) const;
    bool hasFloat(std::string_view name) const;
};

class RenderSettings : public Service {
public:
    // Colours here, like every colour of the render model, are as a colour picker shows them
    // (sRGB); the renderer turns them into linear light itself.

    // Exponential squared fog over the distance from the camera: factor = exp(-(density × d)²).
    bool fog = false;
    Vec4 fogColor{0.62f, 0.70f, 0.78f, 1.f};
    float fogDensity = 0.02f;  // negative acts as 0
    // The fog takes the sky's horizon colour (brighter toward the sun), so distant things fade into
    // the sky behind them; off, it is fogColor everywhere.
    bool fogFromSky = true;
    // Light every surface gets from all around, whatever the lights: from the sky above
    // (ambientLight) blending to the ground's bounce below (ambientGroundColor).
    Vec4 ambientLight{0.56f, 0.61f, 0.7f, 1.f};
    Vec4 ambientGroundColor{0.36f, 0.33f, 0.3f, 1.f};
    // The sky dome of cameras that clear to the sky: top overhead, horizon at eye level, ground
    // below the horizon, the sun's disc where the brightest directional light comes from, and
    // clouds.
    Vec4 skyTopColor{0.20f, 0.38f, 0.70f, 1.f};
    Vec4 skyHorizonColor{0.68f, 0.76f, 0.84f, 1.f};
    Vec4 skyGroundColor{0.34f, 0.32f, 0.30f, 1.f};
    Vec4 cloudColor{0.95f, 0.95f, 0.97f, 1.f};
    SkyMaterial skybox;

    // Scenes set their own look; a load starts from the defaults.
    void beforeSceneLoad(World&) override { *this = RenderSettings(); }
};

struct QualityLevel {
    std::string name;
    float renderScale = 1.f;   // the 3D scene is drawn at this fraction of the window size
    int antiAliasing = 0;      // multisample count: 0 (off), 2, 4 or 8
    float drawDistance = 300;  // metres: objects farther from the camera are not drawn
    int shadowResolution = 0;  // texels across the sun's shadow map; 0: no shadows
    int shadowSoftness = 0;    // 0 hard edges, 1 soft, 2 softer (more samples)
    float shadowDistance = 60; // metres from the camera that sun shadows reach
    int lightsPerObject = 4;   // point and spot lights that reach one object, nearest first
                               // (half as many, nearest the camera, for things as big as the ground)
};

class QualitySettings : public Service {
public:
    static constexpr int kLevelCount = 3;

    // Low, Medium (the default) and High.
    QualitySettings();

    int qualityLevel() const { return level_; }
    // An index outside [0, kLevelCount) logs one line ("render") and keeps the current level.
    // Returns whether the level was taken.
    bool setQualityLevel(int index);
    const QualityLevel& current() const { return levels_[static_cast<size_t>(level_)]; }
    const std::array<QualityLevel, kLevelCount>& levels() const { return levels_; }

private:
    std::array<QualityLevel, kLevelCount> levels_;
    int level_ = 1;
};

}  // namespace fl
