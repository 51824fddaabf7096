#include "utils/SoundUtils.h"

#include "engine/Audio.h"
#include "storage/KeyValueStore.h"

#include <SDL.h>

using namespace engine;

int SoundUtils::s_backgroundAudioId = -1;
int SoundUtils::s_clickAudioId = -1;

void SoundUtils::preload() {
    if (!Audio::instance().preload(kClickPath)) {
        SDL_Log("The click sound \"%s\" could not be loaded; taps stay silent.", kClickPath);
    }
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

void SoundUtils::playSound(ENUM_SOUND_INDEX index) {
    if (index == SOUND_INDEX_BACKGROUND) {
        s_backgroundAudioId = Audio::instance().play(kBackgroundPath, Loop::Forever, 1.0f);
    } else if (index == SOUND_INDEX_CLICK && isTurnedOn()) {
        s_clickAudioId = Audio::instance().play(kClickPath, Loop::Once, 1.0f);
    }
}
