#include "presentation/SoundManager.h"
#include "platform/core/Engine.h"

void SoundManager::OnStart() {
    scr = this;
}

void SoundManager::OnFrame() {
    for (int i = 0; i < kSoundCount; ++i) {
        if (canPlay[i]) continue;
        t[i] += engine().time.deltaTime;
        if (t[i] >= 0.08f) {
            canPlay[i] = true;
            t[i] = 0;
        }
    }
}

void SoundManager::PlaySound(SoundType sound, float volume, float pitch, float delay) {
    SoundManager* m = scr.Get();
    const int i = int(sound);
    if (!m || i < 0 || i >= kSoundCount || !m->canPlay[i]) return;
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

void SoundManager::PlayNow(SoundType sound, float volume, float pitch) {
    played.push_back({sound, volume, pitch, engine().time.time});
    canPlay[int(sound)] = false;
}
