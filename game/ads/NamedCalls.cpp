/*
 * Looks up components, fields and operations by name through the engine's type information, so a
 * misspelt name shows up only at run time, not when compiling.
 */
#include "game/ads/NamedCalls.h"

#include "engine/core/log.h"

namespace named {

fl::Component* find(fl::World& world, std::string_view className) {
    for (const auto& o : world.objects())
        if (!o->destroyRequested())
            if (fl::Component* c = o->getComponentByTypeName(className)) return c;
    return nullptr;
}

bool flag(const fl::Component& c, std::string_view field) {
    const fl::FieldInfo* f = c.typeInfo().field(field);
    // The field is read as text, and only the exact text "true" counts.
    return f && f->get(c) == "true";
}

void setFlag(fl::Component& c, std::string_view field, bool on) {
    if (const fl::FieldInfo* f = c.typeInfo().field(field)) f->set(c, on ? "true" : "false");
}

void call(fl::Component& c, std::string_view op) {
    const fl::OpInfo* o = c.typeInfo().op(op);
    if (!o) {
        fl::logError("ads", fl::str(c.typeInfo().name, " has no operation ", op, "; nothing called"));
        return;
    }
    o->invoke(c, fl::Value{});
}

void callOn(fl::World& world, std::string_view className, std::string_view op) {
    if (fl::Component* c = find(world, className)) call(*c, op);
}

}  // namespace named
