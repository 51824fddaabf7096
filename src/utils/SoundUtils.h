#pragma once

#include <string>

// What playSound plays.
enum ENUM_SOUND_INDEX {
    SOUND_INDEX_BACKGROUND = 0, // the looping background track
    SOUND_INDEX_CLICK = 1,      // the click of a tap
};

// The click that goes with every tap, the background track, and the sound on/off status
// kept on the tablet. A missing sound file or a machine without sound plays nothing; the
// tap's own action runs all the same.
class SoundUtils {
public:
    SoundUtils() = delete;

    // Stored status: 3 on, 2 off; absent (0) is turned into 3 on first query; any other
    // value counts as on.
    static constexpr const char* kSoundStatusKey = "STRING_CODER_SOUND_UTILS_SOUND_STATUS_INDEX";
    static constexpr int kSoundOn = 3;
    static constexpr int kSoundOff = 2;
    static constexpr const char* kClickPath = "sounds/click.mp3";
    static constexpr const char* kBackgroundPath = "sounds/sound_background.mp3";

    // Loads the click so the first tap sounds at once; called at start-up.
    static void preload();
    static bool isTurnedOn();
    // The click, when sound is on.
    static void playClick();
    // The background track (looping) always; the click when sound is on; other values
    // play nothing.
    static void playSound(ENUM_SOUND_INDEX index);

    // Audio ids of the last background and click playbacks, -1 when nothing played.
    static int getBackgroundAudioId() { return s_backgroundAudioId; }
    static int getClickAudioId() { return s_clickAudioId; }

private:
    static int s_backgroundAudioId;
    static int s_clickAudioId;
};
