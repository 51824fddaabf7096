/*
 * Checks how the stored sound status governs the click and the background track, and what happens
 * without a sound device. Each test gets a fresh scratch profile, so the status key starts out
 * unset. The audio engine is shared between tests and is shut down after each one. Tests that may
 * run without a device ask preload() first and expect an id of -1 if it fails.
 */
#include "utils/SoundUtils.h"

#include "engine/Audio.h"
#include "core/Log.h"
#include "storage/KeyValueStore.h"
#include "support/PrivateServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

class SoundUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        profile = testsupport::scratchFolder("dunmo-sound");
        // Stops here if no folder was made, so the store is never pointed at an empty path.
        ASSERT_FALSE(profile.empty());
        KeyValueStore::instance().setProfileDirectory(profile);
    }
    void TearDown() override {
        // SDL reads its driver variable when audio is opened. A device left open by an earlier
        // test would make the change in the no-device test useless.
        Audio::instance().shutdown();
        std::filesystem::remove_all(profile);
    }
    std::string profile;
};

TEST_F(SoundUtilsTest, AnUnsetStatusBecomesOnAndIsStored) {
    KeyValueStore& store = KeyValueStore::instance();
    ASSERT_FALSE(store.hasKey(SoundUtils::kSoundStatusKey));
    EXPECT_TRUE(SoundUtils::isTurnedOn());
    // Reading again after a reload shows that the default was stored and not just returned.
    store.reload();
    EXPECT_EQ(store.getInteger(SoundUtils::kSoundStatusKey), SoundUtils::kSoundOn);
}

// Without a sound device the log says so in one line, and nothing about the sound files.
TEST_F(SoundUtilsTest, WithoutASoundDeviceOneLineSaysSo) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv() may invalidate the pointer from getenv(). `previous` is later only
    // compared with null, to tell an unset variable from an empty one.
    const std::string kept = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-sound-driver", 1);
    auto soundLines = [](const std::string& text) {
        std::size_t lines = 0;
        // Counts the marker's occurrences; searching on from at + 1 keeps the loop moving.
        for (std::size_t at = text.find(" sound: "); at != std::string::npos; at = text.find(" sound: ", at + 1)) {
            ++lines;
        }
        return lines;
    };
    const std::string before = Log::recentLines();
    SoundUtils::preload();
    SoundUtils::playSound(SOUND_INDEX_CLICK);
    const std::string after = Log::recentLines();
    // The log may already hold sound lines from earlier tests, so only the difference counts:
    // preload and play together add one.
    EXPECT_EQ(soundLines(after), soundLines(before) + 1) << after;
    EXPECT_NE(after.find("sounds are off for this run"), std::string::npos) << after;
    EXPECT_EQ(after.find("could not be loaded"), std::string::npos) << after;
    if (previous) {
        setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
}

TEST_F(SoundUtilsTest, OnlyTwoMeansOff) {
    KeyValueStore& store = KeyValueStore::instance();
    // Values that are no known status, such as 7 and -1, count as on.
    for (int status : {2, 3, 1, 7, -1}) {
        store.setInteger(SoundUtils::kSoundStatusKey, status);
        EXPECT_EQ(SoundUtils::isTurnedOn(), status != 2) << status;
    }
}

TEST_F(SoundUtilsTest, TheClickPlaysOnlyWhenSoundIsOn) {
    KeyValueStore& store = KeyValueStore::instance();
    const bool canPlay = Audio::instance().preload(SoundUtils::kClickPath);

    store.setInteger(SoundUtils::kSoundStatusKey, SoundUtils::kSoundOff);
    // The id is compared with its earlier value, since a click that really plays gets a new one.
    const int before = SoundUtils::getClickAudioId();
    SoundUtils::playClick();
    SoundUtils::playSound(SOUND_INDEX_CLICK);
    EXPECT_EQ(SoundUtils::getClickAudioId(), before);

    store.setInteger(SoundUtils::kSoundStatusKey, SoundUtils::kSoundOn);
    SoundUtils::playClick();
    if (canPlay) {
        EXPECT_NE(SoundUtils::getClickAudioId(), before);
        EXPECT_GT(SoundUtils::getClickAudioId(), 0);
    } else {
        EXPECT_EQ(SoundUtils::getClickAudioId(), -1); // no device: nothing plays, nothing breaks
    }
}

TEST_F(SoundUtilsTest, TheBackgroundTrackLoopsEvenWithSoundOff) {
    KeyValueStore::instance().setInteger(SoundUtils::kSoundStatusKey, SoundUtils::kSoundOff);
    const bool canPlay = Audio::instance().preload(SoundUtils::kBackgroundPath);
    SoundUtils::playSound(SOUND_INDEX_BACKGROUND);
    if (canPlay) {
        EXPECT_TRUE(Audio::instance().isActive(SoundUtils::getBackgroundAudioId()));
    } else {
        EXPECT_EQ(SoundUtils::getBackgroundAudioId(), -1);
    }
}

} // namespace
