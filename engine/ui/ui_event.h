#pragma once
// UI events (a button's click, a slider's change, an input field's end of editing) and their
// listeners. A listener is either a function from code, or a binding to a named operation of a
// component on a target object, resolved through the component's type table when the event fires:
//   button.onClick.addListener([&] { ... });
//   button.onClick.addOperation(menuObject, "MainMenu", "PlayGame");          // no argument
//   button.onClick.addOperation(shopObject, "Weapon_Manager", "Select", 3);  // fixed argument
//   slider.onValueChanged.addOperationWithValue(player, "playercontroller", "OnSpeed");  // passes the value
// A binding holds a handle to its target: a destroyed target is skipped quietly; a missing
// component or operation, or an argument the operation refuses, logs one line ("ui") and is skipped.
// Listeners run in the order added; listeners added or removed while the event fires take effect
// from its next firing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/value.h"

namespace fl {

struct OperationBinding {
    Handle<GameObject> target;
    std::string component;  // class name, as the type table spells it
    std::string operation;
    Value argument;          // fixed argument, or none
    bool passEventValue = false;  // the event's own value becomes the argument
};

// Runs one binding with the event's value. False when it was skipped.
bool invokeBinding(const OperationBinding& binding, const Value& eventValue);

using ListenerId = uint32_t;

// Args is empty or one value type that converts to Value (float, bool, int, std::string).
template <class... Args>
class UiEvent {
    static_assert(sizeof...(Args) <= 1, "a UI event carries at most one value");

public:
    using Function = std::function<void(Args...)>;

    ListenerId addListener(Function fn) { return add(Listener{0, std::move(fn), {}}); }
    ListenerId addOperation(GameObject& target, std::string component, std::string operation, Value argument = {}) {
        return add(Listener{0, {}, OperationBinding{&target, std::move(component), std::move(operation), std::move(argument), false}});
    }
    ListenerId addOperationWithValue(GameObject& target, std::string component, std::string operation) {
        return add(Listener{0, {}, OperationBinding{&target, std::move(component), std::move(operation), {}, true}});
    }
    // Unknown ids are ignored.
    void removeListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
    }
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void invoke(Args... args) {
        const std::vector<Listener> snapshot = listeners_;  // listeners may edit the list
        for (const Listener& l : snapshot) {
            if (l.function) l.function(args...);
            else invokeBinding(l.binding, toValue(args...));
        }
    }

private:
    struct Listener {
        ListenerId id;
        Function function;
        OperationBinding binding;
    };
    ListenerId add(Listener l) {
        const ListenerId id = ++nextId_;
        l.id = id;
        listeners_.push_back(std::move(l));
        return id;
    }
    static Value toValue() { return {}; }
    template <class A>
    static Value toValue(const A& a) {
        return Value(a);
    }
    std::vector<Listener> listeners_;
    ListenerId nextId_ = 0;
};

}  // namespace fl
