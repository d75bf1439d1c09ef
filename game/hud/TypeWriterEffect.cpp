#include "game/hud/TypeWriterEffect.h"

#include "engine/ui/graphic.h"

namespace {

// Byte length of the first n characters of UTF-8 text (a character never splits).
size_t prefixBytes(const std::string& s, size_t n) {
    size_t i = 0;
    for (size_t count = 0; i < s.size() && count < n; ++count) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

size_t characterCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

}  // namespace

void TypeWriterEffect::start() { startCoroutine(ShowText()); }

void TypeWriterEffect::showCurrent() {
    if (fl::Text* t = gameObject().getComponent<fl::Text>()) t->text = currentText;
}

fl::Task TypeWriterEffect::ShowText() {
    const std::string text = fullText;
    const size_t n = characterCount(text);
    for (size_t i = 0; i < n; ++i) {
        currentText = text.substr(0, prefixBytes(text, i));
        showCurrent();
        co_await fl::waitSeconds(delay);
    }
    // One last step shows the whole text, so the typing ends on what was meant.
    if (n > 0) {
        currentText = text;
        showCurrent();
    }
}
