#pragma once
// CursorChanger: puts the scene's cursor image on the hardware cursor when the scene starts.

#include <string>

#include "engine/core/game_object.h"

class CursorChanger : public fl::Behaviour<CursorChanger> {
public:
    std::string cursor;  // texture name; empty keeps the system cursor

    void start() override;

    static void reflect(fl::Reflector<CursorChanger>& r) { r.field("cursor", &CursorChanger::cursor); }
};
