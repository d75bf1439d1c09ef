#pragma once
// Console commands that drive the input layer through its scripted source:
//   hold <button> · release <button> · tap <button> · axis <name> <value>
//   key <name> [down|up|tap] (tap by default) · pointer <x> <y> [down|up] · type <text>
// An unknown name or a bad value answers one error line.

namespace fl {

class Console;
class Input;

void registerInputCommands(Console& console, Input& input);

}  // namespace fl
