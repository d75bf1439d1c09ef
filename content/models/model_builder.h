#pragma once
// Models from code: parts (bevelled boxes, cylinders, capsules, spheres, extrusions, lathes), each
// with its own paint and place, merged into one mesh per object, so a detailed prop is one draw.
//
//   using namespace content::model;
//   ModelBuilder b("Barrel");
//   b.paint(Paint::of(surfaceOrDefault("metal").look).tint({0.55f, 0.1f, 0.08f, 1}));
//   b.lathe({{0, 0}, {0.29f, 0}, {0.3f, 0.02f}, {0.3f, 0.88f}, {0.29f, 0.9f}, {0, 0.9f}}, 20);
//   b.paint(Paint{{0.2f, 0.2f, 0.2f, 1}, 0.4f, 1.f}).cylinder(0.31f, 0.03f, 20, 0, Place({0, 0.3f, 0}));
//   renderer.sharedMesh = b.build();   // renderer.color stays white to show the paint as it is
//
// Sizes are metres, angles degrees (Euler, applied Z, then X, then Y, as everywhere in the
// engine). Each part's uv runs in metres along its surface, so patterns keep their real scale.
// ModelLibrary keeps one mesh per name for the world, so twenty crates share one.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/render/surface_look.h"

namespace content::model {

// The paint of the parts that follow it.
struct Paint {
    fl::Vec4 color{0.8f, 0.8f, 0.8f, 1.f};  // as seen (sRGB)
    float roughness = 0.75f;
    float metalness = 0.f;
    fl::SurfacePattern pattern = fl::SurfacePattern::None;
    float emission = 0.f;  // light of its own: this many times the colour (up to 8)

    static Paint of(const fl::SurfaceLook& look);
    Paint tint(fl::Vec4 c) const;          // the same paint in another colour
    Paint glowing(float strength) const;   // the same paint giving light of its own
};

// Where a part sits in the model: scaled, then turned, then moved.
struct Place {
    fl::Vec3 position{0.f};
    fl::Vec3 euler{0.f};
    fl::Vec3 scale{1.f};
    Place() = default;
    Place(fl::Vec3 p, fl::Vec3 e = fl::Vec3(0.f), fl::Vec3 s = fl::Vec3(1.f)) : position(p), euler(e), scale(s) {}
    fl::Mat4 matrix() const;
};

// How much of a model a build makes: all of it, or a lighter one for far away, where bevels stay
// sharp, round parts get half their sides (at least 6), and whatever the model leaves out itself
// when not `full()` (ribs, rivets) is noted with `leaveOut`.
enum class Detail { Full, Light };

class ModelBuilder {
public:
    explicit ModelBuilder(std::string name, Detail detail = Detail::Full) : name_(std::move(name)), detail_(detail) {}

    bool full() const { return detail_ == Detail::Full; }
    // A light build notes the size (metres) of a detail it leaves out: how far the lighter model
    // strays from the full one, which decides how far away it may stand in for it.
    void leaveOut(float size) { leftOut_ = std::max(leftOut_, size); }
    float leftOut() const { return leftOut_; }

    ModelBuilder& paint(const Paint& p) {
        paint_ = p;
        return *this;
    }
    // A box of full `size` centred on its place, its edges and corners chamfered by `bevel` metres
    // (clamped to under half the smallest side; 0 keeps them sharp).
    ModelBuilder& box(fl::Vec3 size, float bevel = 0, const Place& at = {});
    // Along Y, centred on its place: `sides` around (at least 3), rims chamfered by `bevel`.
    ModelBuilder& cylinder(float radius, float height, int sides = 16, float bevel = 0, const Place& at = {});
    // Along Y, centred: `height` from end to end, half spheres included.
    ModelBuilder& capsule(float radius, float height, int sides = 12, const Place& at = {});
    ModelBuilder& sphere(float radius, int sides = 12, const Place& at = {});
    // A flat outline in X-Y (a simple polygon, convex or not, either winding) pushed `depth` along
    // Z, centred; its front and back edges chamfered by `bevel`. Fewer than three points: nothing.
    ModelBuilder& extrusion(const std::vector<fl::Vec2>& outline, float depth, float bevel = 0, const Place& at = {});
    // A profile of (radius, height) points, bottom to top, turned about Y. Corners sharper than
    // 35 degrees stay sharp; gentler bends are shaded smooth. A radius of 0 at an end closes it.
    ModelBuilder& lathe(const std::vector<fl::Vec2>& profile, int sides = 16, const Place& at = {});
    // Another model's parts, with their own paint, placed inside this one (a wheel four times).
    ModelBuilder& add(const ModelBuilder& other, const Place& at = {});

    int triangleCount() const { return static_cast<int>(mesh_.indices().size() / 3); }
    const fl::MeshBuilder& geometry() const { return mesh_; }
    // One mesh of every part so far, carrying its paint per vertex; null (with the mesh's log
    // line) when nothing was added.
    std::shared_ptr<const fl::Mesh> build() const;

private:
    // Paints and places a finished part.
    void emit(fl::MeshBuilder& part, const Place& at);

    // The sides a round part of this radius gets in this build.
    int sidesFor(int sides, float radius);

    std::string name_;
    Detail detail_ = Detail::Full;
    float leftOut_ = 0;
    Paint paint_;
    fl::MeshBuilder mesh_;
};

// One mesh per model name for a world: built on first request, shared afterwards.
class ModelLibrary : public fl::Service {
public:
    using Build = std::function<std::shared_ptr<const fl::Mesh>()>;
    std::shared_ptr<const fl::Mesh> get(const std::string& name, const Build& build);
    size_t size() const { return meshes_.size(); }

private:
    std::unordered_map<std::string, std::shared_ptr<const fl::Mesh>> meshes_;
};

// The world's library (added on first use), then the named mesh from it.
std::shared_ptr<const fl::Mesh> cached(fl::World& world, const std::string& name, const ModelLibrary::Build& build);

// The model built in full, carrying its light build as the lighter copy for far away
// (Mesh::lighter) when that saves at least a fifth of the triangles.
using BuildModel = std::function<ModelBuilder(Detail)>;
std::shared_ptr<const fl::Mesh> buildWithLighter(const BuildModel& build);
// As `cached`, built with buildWithLighter.
std::shared_ptr<const fl::Mesh> cachedWithLighter(fl::World& world, const std::string& name, const BuildModel& build);

// Splits a simple polygon into triangles (indices into `outline`); either winding. Empty for
// fewer than three points.
std::vector<uint32_t> triangulate(const std::vector<fl::Vec2>& outline);

}  // namespace content::model
