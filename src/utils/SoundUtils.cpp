#include "utils/SoundUtils.h"

#include "engine/Audio.h"
#include "storage/KeyValueStore.h"

#include <SDL.h>

using namespace engine;

int SoundUtils::s_backgroundAudioId = -1;
int SoundUtils::s_clickAudioId = -1;

void SoundUtils::preload() {
    // The sound layer says once why a sound will not play (no sound device, a missing or
    // broken file); a second line here would only repeat it.
    Audio::instance().preload(kClickPath);
}

bool SoundUtils::isTurnedOn() {
    KeyValueStore& store = KeyValueStore::instance();
    const int status = store.getInteger(kSoundStatusKey, 0);
    if (status == 0) {
        store.setInteger(kSoundStatusKey, kSoundOn);
        store.flush();
        return true;
    }
    return status != kSoundOff;
}

void SoundUtils::playClick() {
    if (isTurnedOn()) {
        playSound(SOUND_INDEX_CLICK);
    }
}

// playClick has already asked isTurnedOn by the time it gets here; the second check covers callers
// that pass SOUND_INDEX_CLICK directly.
void SoundUtils::playSound(ENUM_SOUND_INDEX index) {
    if (index == SOUND_INDEX_BACKGROUND) {
        s_backgroundAudioId = Audio::instance().play(kBackgroundPath, Loop::Forever, 1.0f);
    } else if (index == SOUND_INDEX_CLICK && isTurnedOn()) {
        s_clickAudioId = Audio::instance().play(kClickPath, Loop::Once, 1.0f);
    }
}
