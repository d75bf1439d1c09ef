#pragma once
// A small headless scene that shows the engine running: a spinner, a shuttle moved by a timed
// sequence and crates made from a template on a delayed call.

namespace fl {
class World;
}

namespace content {
void buildDemoScene(fl::World& world);
void registerDemoTemplates(fl::World& world);
}  // namespace content
