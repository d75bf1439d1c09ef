#pragma once
// Console commands of the UI:
//   click <path>   clicks a UI object as a pointer would (error line if missing, inactive or not clickable)
//   selected       prints the path of the selected UI object, or "none"

namespace fl {

class Console;
class EventSystem;

void registerUiCommands(Console& console, EventSystem& events);

}  // namespace fl
