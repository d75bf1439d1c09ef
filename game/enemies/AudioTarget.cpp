/*
 * Makes noises as a trigger sphere with an optional one-shot sound, then turns the trigger's
 * object into a marker. The work runs in the coroutine noise(), spread over frames by its shrink
 * loop. AudioTargetEnabler sets off one listed target per call, with i carrying its place between
 * calls.
 */
#include "game/enemies/AudioTarget.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/core/Layers.h"

using namespace fl;

void AudioTarget::start() {
    if (enableAtStart) invoke("EnableAudioTarget", 0.5f);
}

void AudioTarget::EnableAudioTarget() { startCoroutine(noise()); }

Task AudioTarget::noise() {
    GameObject& o = world().createObject("AwarenessTrigger", &transform());
    o.setActive(false);  // joins physics as a trigger, once set up
    o.tag = "AwarenessTrigger";
    o.setLayer(Layers::AwarenessTrigger);
    SphereCollider& sphere = o.addComponent<SphereCollider>();
    sphere.isTrigger = true;
    // The floor keeps the radius positive when AudioRange is zero or negative.
    sphere.radius = std::max(AudioRange, 0.01f);
    o.setActive(true);
    // The object may be destroyed while the coroutine waits, so each later use goes through this
    // handle.
    Handle<SphereCollider> trigger(&sphere);
    if (clipToPlay) {
        GameObject& s = world().createObject("Noise", nullptr);
        s.transform().setPosition(transform().position());
        AudioSource& src = s.addComponent<AudioSource>();
        src.playOneShot(clipToPlay);
        // The extra 0.1 s lets the clip finish: a 2 s clip's object goes after 2.1 s.
        world().destroy(s, clipToPlay->length() + 0.1f);
    }
    float elapsed = 0;
    while (elapsed < 0.3f) {
        // Each step shrinks the current radius, not the original: at 0.15 s the factor is 0.5, so
        // a radius of 4 becomes 2.
        if (SphereCollider* c = trigger.get()) c->radius += (0 - c->radius) * std::clamp(elapsed / 0.3f, 0.f, 1.f);
        elapsed += time().deltaTime();
        co_await nextFrame();
    }
    if (SphereCollider* c = trigger.get()) {
        GameObject& marker = c->gameObject();
        marker.name = "Destination";
        marker.tag = "Destination";
        marker.setLayer(Layers::Destination);
    }
}

void AudioTargetEnabler::awake() {
    for (auto& h : Indicators)
        if (GameObject* o = h.get()) o->setActive(false);
}

void AudioTargetEnabler::EnableTarget() {
    // Also keeps the modulo below from dividing by zero.
    if (_targets.empty()) return;
    // i is public and reflected, so it may arrive out of range.
    if (i < 0 || i >= static_cast<int>(_targets.size())) i = 0;
    if (AudioTarget* t = _targets[static_cast<size_t>(i)].get()) t->EnableAudioTarget();
    if (i < static_cast<int>(Indicators.size()))
        if (GameObject* ind = Indicators[static_cast<size_t>(i)].get()) ind->setActive(true);
    i = (i + 1) % static_cast<int>(_targets.size());
}
