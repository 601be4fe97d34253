/*
 * Plays sounds through a gate per kind: PlaySound() checks the setting and the gate, then plays at
 * once or by a waiting sequence, and both ways end in PlayNow(), which records the play and closes
 * the gate. OnFrame() times closed gates and opens them again. OnStart() must have run first,
 * since it sets the shared instance and sizes the gates.
 */
#include "presentation/SoundManager.h"
#include "platform/core/Engine.h"
#include "ui/GameSettings.h"
#include <algorithm>

void SoundManager::OnStart() {
    scr = this;
    soundCounts = int(sounds.size());
    // Every kind keeps its gate even when the table is short (tests run without one).
    const size_t gates = size_t(std::max(soundCounts, kSoundCount));
    t.assign(gates, 0.0f);
    // Gates start closed, so no kind can play until the first 0.08 s have been counted.
    canPlay.assign(gates, false);
    audioSource.clear();
    for (int i = 0; i < soundCounts; ++i) {
        platform::GameObject* child =
            engine().CreateObject("Audio " + std::to_string(i), &gameObject());
        audioSource.push_back(child->AddComponent<platform::AudioSource>());
    }
}

void SoundManager::OnFrame() {
    for (size_t i = 0; i < canPlay.size(); ++i) {
        if (canPlay[i]) continue;
        // Only closed gates gather time, and opening one clears its clock for the next wait. At 60
        // frames a second a gate opens on the fifth update, at about 0.083 s.
        t[i] += engine().time.deltaTime;
        if (platform::Time::Reached(t[i], 0.08f)) {
            canPlay[i] = true;
            t[i] = 0;
        }
    }
}

void SoundManager::PlaySound(SoundType sound, float volume, float pitch, float delay) {
    SoundManager* m = scr.Get();
    const size_t i = size_t(sound);
    if (!GameSettings::sound) return; // the player turned the sound off
    // With no manager, or before its gates exist, the request is dropped silently, so callers need
    // no check of their own.
    if (!m || i >= m->canPlay.size() || !m->canPlay[i]) return;
    if (delay != 0) {
        m->StartSequence(m->PlayLater(sound, volume, pitch, delay));
        return;
    }
    m->PlayNow(sound, volume, pitch);
}

platform::Sequence SoundManager::PlayLater(SoundType sound, float volume, float pitch,
                                           float delay) {
    co_await platform::WaitSeconds(delay);
    PlayNow(sound, volume, pitch);
}

const SoundManager::Sounds* SoundManager::EntryOf(SoundType sound) const {
    for (const Sounds& entry : sounds)
        if (entry.sound == sound) return &entry;
    return nullptr;
}

void SoundManager::PlayNow(SoundType sound, float volume, float pitch) {
    const size_t i = size_t(sound);
    const platform::AudioClip* chosen = nullptr;
    const Sounds* entry = EntryOf(sound);
    if (entry && !entry->audioClip.empty()) {
        const auto& clips = entry->audioClip;
        const platform::AudioClipRef& clip =
            clips[size_t(engine().random.Range(0, int(clips.size())))];
        chosen = clip.get();
        if (platform::AudioSource* source =
                i < audioSource.size() ? audioSource[i].Get() : nullptr) {
            source->SetPitch(pitch);
            source->PlayOneShot(clip, volume);
        }
    }
    // A play is recorded and closes its gate even when no clip was found; the record then holds a
    // null clip. This keeps the gating the same with an empty table.
    played.push_back({sound, volume, pitch, engine().time.time, chosen});
    if (played.size() > kRecentPlays) played.pop_front();
    canPlay[i] = false;
}
