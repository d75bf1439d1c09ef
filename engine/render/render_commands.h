#pragma once
// Console commands of the render model:
//   quality [level]   prints the quality level ("1 Medium"), or sets it by index (bad index: error line)

namespace fl {

class Console;

void registerRenderCommands(Console& console);

}  // namespace fl
