#pragma once
// The sound card: an SDL2 audio device whose callback pulls the engine's mixer. Without a device
// (no driver, no card, SDL_OpenAudioDevice failing) it stays closed, says so in one log line,
// and the game runs silent; nothing else changes.

#include <SDL.h>

#include <string>

namespace fl {

class Mixer;

class AudioOutput {
public:
    AudioOutput() = default;
    ~AudioOutput() { close(); }
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default device (stereo float at the requested rate, or what the device offers)
    // and starts pulling `mixer`, which must outlive this object or the next close(). Initialises
    // SDL's audio subsystem if needed. False (silent) when there is no device.
    bool open(Mixer& mixer, int sampleRate);
    void close();
    bool isOpen() const { return device_ != 0; }
    int sampleRate() const { return have_.freq; }
    int channels() const { return have_.channels; }
    const std::string& driver() const { return driver_; }

private:
    static void callback(void* self, Uint8* stream, int len);
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec have_{};
    Mixer* mixer_ = nullptr;
    bool ownsSubsystem_ = false;
    std::string driver_;
};

}  // namespace fl
