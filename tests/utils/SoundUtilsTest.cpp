#include "utils/SoundUtils.h"

#include "engine/Audio.h"
#include "storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

class SoundUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/dunmo-sound-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        profile = pattern;
        KeyValueStore::instance().setProfileDirectory(profile);
    }
    void TearDown() override {
        Audio::instance().shutdown();
        std::filesystem::remove_all(profile);
    }
    std::string profile;
};

TEST_F(SoundUtilsTest, AnUnsetStatusBecomesOnAndIsStored) {
    KeyValueStore& store = KeyValueStore::instance();
    ASSERT_FALSE(store.hasKey(SoundUtils::kSoundStatusKey));
    EXPECT_TRUE(SoundUtils::isTurnedOn());
    store.reload();
    EXPECT_EQ(store.getInteger(SoundUtils::kSoundStatusKey), SoundUtils::kSoundOn);
}

TEST_F(SoundUtilsTest, OnlyTwoMeansOff) {
    KeyValueStore& store = KeyValueStore::instance();
    for (int status : {2, 3, 1, 7, -1}) {
        store.setInteger(SoundUtils::kSoundStatusKey, status);
        EXPECT_EQ(SoundUtils::isTurnedOn(), status != 2) << status;
    }
}

TEST_F(SoundUtilsTest, TheClickPlaysOnlyWhenSoundIsOn) {
    KeyValueStore& store = KeyValueStore::instance();
    const bool canPlay = Audio::instance().preload(SoundUtils::kClickPath);

    store.setInteger(SoundUtils::kSoundStatusKey, SoundUtils::kSoundOff);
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
