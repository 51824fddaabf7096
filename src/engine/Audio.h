#pragma once

#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

enum class Loop { Once, Forever };

// Sound effects and the background track, on SDL2_mixer. Paths are asset paths
// ("sounds/click.mp3") or absolute paths.
//
// The sound device opens on first use. A missing or unreadable file, or a machine without a
// sound device, plays nothing: play() answers -1 and the caller carries on. Ids are never
// reused, so pausing or stopping an id whose sound has ended does nothing.
//
// Main thread only.
class Audio {
public:
    static Audio& instance();

    // Loads the sound so its first play starts at once. False when it cannot be loaded.
    bool preload(const std::string& path);
    // Starts the sound at `volume` (0 to 1) and answers its id, or -1 when nothing plays.
    int play(const std::string& path, Loop loop = Loop::Once, float volume = 1.0f);
    void pause(int id);
    void resume(int id);
    void stop(int id);
    void stopAll();
    void pauseAll();
    void resumeAll();
    // True while the sound with this id is playing or paused.
    bool isActive(int id) const;
    bool isPaused(int id) const;

    // True once the device is open; false before first use and on machines without sound.
    bool isDeviceOpen() const { return m_state == DeviceState::Open; }
    // Stops everything, frees the loaded sounds and closes the device; the next use opens it again.
    void shutdown();

private:
    Audio() = default;
    ~Audio();
    enum class DeviceState { Closed, Open, Failed };

    bool ensureDevice();
    Mix_Chunk* load(const std::string& path);
    // The mixer channel playing `id`, or -1 when that sound has ended.
    int channelOf(int id) const;

    DeviceState m_state = DeviceState::Closed;
    std::map<std::string, Mix_Chunk*> m_chunks; // by full path
    std::vector<int> m_channelIds;              // id playing on each channel, -1 for none
    std::map<std::string, bool> m_reportedMissing;
    int m_nextId = 1;
};

} // namespace engine
