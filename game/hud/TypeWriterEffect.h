#pragma once
// TypeWriterEffect: types the text of the UI text on the same object out character by character,
// `delay` seconds of game time apart, starting with the empty text on its first frame and ending
// with the whole text.

#include <string>

#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"

class TypeWriterEffect : public fl::Behaviour<TypeWriterEffect> {
public:
    float delay = 0.1f;
    std::string fullText;
    std::string currentText;

    void start() override;

    static void reflect(fl::Reflector<TypeWriterEffect>& r) {
        r.field("delay", &TypeWriterEffect::delay)
            .field("fullText", &TypeWriterEffect::fullText)
            .field("currentText", &TypeWriterEffect::currentText);
    }

private:
    fl::Task ShowText();
    void showCurrent();
};
