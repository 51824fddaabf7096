#include "engine/Audio.h"
#include "support/ScratchFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A short silent 16-bit mono WAV, enough for the mixer to load and play.
void writeSilentWav(const fs::path& path, int samples) {
    std::vector<char> data;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            data.push_back(char((v >> (8 * i)) & 0xFF));
        }
    };
    auto put16 = [&](uint16_t v) {
        data.push_back(char(v & 0xFF));
        data.push_back(char(v >> 8));
    };
    const uint32_t bytes = uint32_t(samples) * 2;
    data.insert(data.end(), {'R', 'I', 'F', 'F'});
    put32(36 + bytes);
    data.insert(data.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);         // PCM
    put16(1);         // mono
    put32(22050);     // sample rate
    put32(22050 * 2); // byte rate
    put16(2);         // block align
    put16(16);        // bits per sample
    data.insert(data.end(), {'d', 'a', 't', 'a'});
    put32(bytes);
    data.resize(data.size() + bytes, 0);
    std::ofstream(path, std::ios::binary).write(data.data(), std::streamsize(data.size()));
}

TEST(AudioTest, MissingSoundPlaysNothing) {
    Audio& audio = Audio::instance();
    EXPECT_FALSE(audio.preload("sounds/no-such-sound.mp3"));
    EXPECT_EQ(audio.play("sounds/no-such-sound.mp3", Loop::Forever, 1.0f), -1);
    EXPECT_EQ(audio.play("../outside.mp3"), -1);
    // Controls on "nothing plays" are harmless.
    audio.pause(-1);
    audio.resume(-1);
    audio.stop(-1);
    EXPECT_FALSE(audio.isActive(-1));
    audio.shutdown();
}

TEST(AudioTest, PlayPauseResumeStopWhenADeviceOpens) {
    testsupport::ScratchFolder folder("dunmo-audio");
    ASSERT_FALSE(folder.path().empty());
    const fs::path wav = fs::path(folder.path()) / "tone.wav";
    writeSilentWav(wav, 22050);

    Audio& audio = Audio::instance();
    int id = audio.play(wav.string(), Loop::Forever, 0.5f);
    if (!audio.isDeviceOpen()) {
        // A machine without sound: nothing plays and nothing breaks.
        EXPECT_EQ(id, -1);
    } else {
        ASSERT_GE(id, 0);
        EXPECT_TRUE(audio.isActive(id));
        audio.pause(id);
        EXPECT_TRUE(audio.isPaused(id));
        audio.resume(id);
        EXPECT_FALSE(audio.isPaused(id));

        int second = audio.play(wav.string(), Loop::Once, 1.0f);
        EXPECT_NE(second, id);
        audio.stop(id);
        EXPECT_FALSE(audio.isActive(id));
        // A stopped id stays dead even when its channel plays something else.
        audio.stop(id);
        audio.stopAll();
        EXPECT_FALSE(audio.isActive(second));
    }
    audio.shutdown();
    EXPECT_FALSE(audio.isDeviceOpen());
}

// SDL's clock starts again with the sound device when nothing else of SDL runs, and a pause in
// its first millisecond must pause all the same (the mixer's mark of a pause is that clock).
TEST(AudioTest, APauseRightAfterTheDeviceOpensPauses) {
    testsupport::ScratchFolder folder("dunmo-audio");
    ASSERT_FALSE(folder.path().empty());
    const fs::path wav = fs::path(folder.path()) / "tone.wav";
    writeSilentWav(wav, 22050);

    Audio& audio = Audio::instance();
    for (int round = 0; round < 5; ++round) {
        audio.shutdown();
        SDL_Quit();
        int id = audio.play(wav.string(), Loop::Forever, 0.5f);
        if (!audio.isDeviceOpen()) {
            GTEST_SKIP() << "no sound device on this machine";
        }
        ASSERT_GE(id, 0);
        audio.pause(id);
        const Uint32 ticks = SDL_GetTicks();
        ASSERT_TRUE(audio.isPaused(id)) << "round " << round << ", " << ticks << " ms after SDL started";
        audio.pauseAll();
        audio.resumeAll();
        ASSERT_FALSE(audio.isPaused(id));
        audio.pauseAll();
        ASSERT_TRUE(audio.isPaused(id)) << "round " << round;
    }
    audio.shutdown();
}

} // namespace
