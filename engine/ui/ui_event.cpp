/*
 * Runs one listener binding by looking up the target, then its component by class name, then the
 * operation in that component's type table. The lookups are repeated at each call and nothing is
 * kept between them.
 */
#include "engine/ui/ui_event.h"

#include "engine/core/log.h"

namespace fl {

bool invokeBinding(const OperationBinding& b, const Value& eventValue) {
    GameObject* target = b.target.get();
    // A handle can still resolve to an object already marked for destruction, so both tests are
    // needed.
    if (!target || target->destroyRequested()) return false;  // its object is gone: nothing to call
    Component* c = target->getComponentByTypeName(b.component);
    if (!c) {
        logError("ui", str("listener target ", target->path(), " has no component ", b.component));
        return false;
    }
    const OpInfo* op = c->typeInfo().op(b.operation);
    if (!op) {
        logError("ui", str("listener target ", target->path(), "/", b.component, " has no operation ", b.operation));
        return false;
    }
    // An operation without a parameter gets an empty Value, whatever the binding holds. When
    // passEventValue is set, the fixed argument is ignored.
    Value arg = op->takesArgument ? (b.passEventValue ? eventValue : b.argument) : Value{};
    OpResult r = op->invoke(*c, arg);
    if (r == OpResult::MissingArgument) {
        logError("ui", str("listener ", target->path(), "/", b.component, ".", b.operation, " needs an argument"));
        return false;
    }
    if (r == OpResult::BadArgument) {
        logError("ui", str("listener ", target->path(), "/", b.component, ".", b.operation, " refused the argument \"",
                           valueToText(arg), "\""));
        return false;
    }
    return true;
}

}  // namespace fl
