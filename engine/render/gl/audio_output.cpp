/*
 * Connects an SDL audio device to the engine's mixer. open() records the mixer and asks for a
 * device; once that device is unpaused, SDL calls callback() from its own audio thread, and the
 * mixer fills each buffer there. The callback reads the mixer pointer and the obtained format, so
 * both are in place before playback starts, and the pointer is cleared only after the device has
 * closed.
 */
#include "engine/render/gl/audio_output.h"

#include <cstring>

#include "engine/audio/mixer.h"
#include "engine/core/log.h"

namespace fl {

bool AudioOutput::open(Mixer& mixer, int sampleRate) {
    close();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logInfo("audio", str("no audio driver (", SDL_GetError(), "); running silent"));
            return false;
        }
        ownsSubsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = sampleRate > 0 ? sampleRate : 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // ~10 ms at 48 kHz: short enough for gunshots to feel immediate
    want.callback = &AudioOutput::callback;
    want.userdata = this;
    mixer_ = &mixer;
    // The device may change the rate and channel count, and callback() mixes to what have_
    // reports. The sample format may not change, which keeps the float cast there valid.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have_, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        logInfo("audio", str("no audio device (", SDL_GetError(), "); running silent"));
        mixer_ = nullptr;
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        return false;
    }
    driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    logInfo("audio", str("sound on ", driver_, ": ", have_.freq, " Hz, ", int(have_.channels), " channels"));
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::close() {
    if (device_) {
        // Closing waits for a running callback, so the mixer is not touched after this.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    mixer_ = nullptr;
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
}

void AudioOutput::callback(void* self, Uint8* stream, int len) {
    auto* out = static_cast<AudioOutput*>(self);
    const int channels = out->have_.channels > 0 ? out->have_.channels : 1;
    // A stereo buffer of 4096 bytes gives 4096 / 4 / 2 = 512 frames.
    const int frames = len / int(sizeof(float)) / channels;
    if (!out->mixer_ || frames <= 0) {
        std::memset(stream, 0, size_t(len));
        return;
    }
    out->mixer_->mix(reinterpret_cast<float*>(stream), frames, channels, out->have_.freq);
}

}  // namespace fl
