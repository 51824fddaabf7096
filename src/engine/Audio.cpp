#include "engine/Audio.h"

#include "storage/FileUtils.h"

#include "core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace engine {

namespace {

constexpr int kChannels = 16;

// stat() succeeds for any kind of entry, which matters because the sound servers' endpoints looked
// up below are sockets, not regular files.
bool fileExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

// Whether this machine has anything that can play a sound: a sound server of the session or an
// ALSA card. Without one, opening the device only makes the sound library print a page of
// complaints. An explicit SDL_AUDIODRIVER is always tried.
bool soundOutputLikely() {
    if (const char* driver = std::getenv("SDL_AUDIODRIVER"); driver && *driver) {
        return true;
    }
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server) {
        return true;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::string dir = runtime;
        if (fileExists(dir + "/pulse/native") || fileExists(dir + "/pipewire-0")) {
            return true;
        }
    }
    // With no sound server found, the ALSA card list decides. A missing or empty list counts as no
    // sound, as does a first line that says there are no soundcards.
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    if (!cards || !std::getline(cards, first)) {
        return false;
    }
    return first.find("no soundcards") == std::string::npos;
}

// The mixer marks a paused channel with the time of the pause on SDL's clock, and a mark of 0
// reads as "not paused": in the clock's first millisecond (the sound may be the first part of
// SDL started, and the clock starts with it) a pause would leave the sound playing. Waits until
// the clock has left 0.
void waitForAPauseMark() {
    while (SDL_GetTicks() == 0) {
        SDL_Delay(1);
    }
}

} // namespace

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

Audio::~Audio() {
    // At exit the application may already have shut SDL down; then there is nothing left to close.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        shutdown();
    }
}

// A failure is remembered as Failed, so later plays return at once instead of probing and warning
// again. Only shutdown() sets the state back to Closed and allows another try.
bool Audio::ensureDevice() {
    if (m_state == DeviceState::Open) {
        return true;
    }
    if (m_state == DeviceState::Failed) {
        return false;
    }
    if (!soundOutputLikely()) {
        Log::warning("sound: no sound card or sound server on this machine; sounds are off for this run");
        m_state = DeviceState::Failed;
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::writef(Log::Level::Warning, "sound: no sound device (%s); sounds are off for this run",
                    SDL_GetError());
        m_state = DeviceState::Failed;
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::writef(Log::Level::Warning,
                    "sound: cannot open the sound device (%s); sounds are off for this run", Mix_GetError());
        // The mixer library and the audio subsystem were already started, so both are undone here
        // in reverse order.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_state = DeviceState::Failed;
        return false;
    }
    int channels = Mix_AllocateChannels(kChannels);
    // The table follows the number of channels actually granted, which may be lower than asked
    // for; -1 marks a channel without an id.
    m_channelIds.assign(static_cast<std::size_t>(std::max(channels, 0)), -1);
    m_state = DeviceState::Open;
    return true;
}

// The returned chunk stays owned by m_chunks until shutdown(), so callers must not free it. The
// path is resolved before the device is touched, so a missing file is reported without opening it.
Mix_Chunk* Audio::load(const std::string& path) {
    const std::string full = FileUtils::instance().fullPath(path);
    if (full.empty()) {
        if (!m_reportedMissing[path]) {
            m_reportedMissing[path] = true;
            Log::writef(Log::Level::Warning,
                        "sound: sound \"%s\" is missing from the assets; it will not play", path.c_str());
        }
        return nullptr;
    }
    // Chunks are stored only while the device is open and shutdown() clears them, so a hit here
    // needs no device check.
    if (auto it = m_chunks.find(full); it != m_chunks.end()) {
        return it->second;
    }
    if (!ensureDevice()) {
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
    if (!chunk) {
        if (!m_reportedMissing[path]) {
            m_reportedMissing[path] = true;
            Log::writef(Log::Level::Warning, "sound: cannot decode sound \"%s\" (%s); it will not play",
                        full.c_str(), Mix_GetError());
        }
        return nullptr;
    }
    m_chunks[full] = chunk;
    return chunk;
}

bool Audio::preload(const std::string& path) {
    return load(path) != nullptr;
}

int Audio::play(const std::string& path, Loop loop, float volume) {
    Mix_Chunk* chunk = load(path);
    if (!chunk) {
        return -1;
    }
    // The first -1 asks the mixer for any free channel. The last argument counts repeats: -1 loops
    // without end, 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, loop == Loop::Forever ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(m_channelIds.size())) {
        // Every channel busy: a dropped click is better than cutting the background track.
        if (channel >= 0) {
            Mix_HaltChannel(channel);
        }
        return -1;
    }
    // The volume stays with the channel, so it is set on every play or the last sound's level
    // would carry over. A volume of 0.5 gives 0.5 * 128 + 0.5 = 64.5, cut to 64.
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
    int id = m_nextId++;
    m_channelIds[static_cast<std::size_t>(channel)] = id;
    return id;
}

// Negative ids are refused first because -1 would match a free channel's entry. An entry outlives
// a sound that ends by itself, so Mix_Playing has the last word; it also counts paused channels,
// which lets resume() find them.
int Audio::channelOf(int id) const {
    if (id < 0 || m_state != DeviceState::Open) {
        return -1;
    }
    for (std::size_t channel = 0; channel < m_channelIds.size(); ++channel) {
        if (m_channelIds[channel] == id) {
            return Mix_Playing(static_cast<int>(channel)) ? static_cast<int>(channel) : -1;
        }
    }
    return -1;
}

void Audio::pause(int id) {
    if (int channel = channelOf(id); channel >= 0) {
        waitForAPauseMark();
        Mix_Pause(channel);
    }
}

void Audio::resume(int id) {
    if (int channel = channelOf(id); channel >= 0) {
        Mix_Resume(channel);
    }
}

void Audio::stop(int id) {
    if (int channel = channelOf(id); channel >= 0) {
        Mix_HaltChannel(channel);
        m_channelIds[static_cast<std::size_t>(channel)] = -1;
    }
}

void Audio::stopAll() {
    if (m_state != DeviceState::Open) {
        return;
    }
    Mix_HaltChannel(-1);
    std::fill(m_channelIds.begin(), m_channelIds.end(), -1);
}

void Audio::pauseAll() {
    if (m_state == DeviceState::Open) {
        waitForAPauseMark();
        Mix_Pause(-1);
    }
}

void Audio::resumeAll() {
    if (m_state == DeviceState::Open) {
        Mix_Resume(-1);
    }
}

bool Audio::isActive(int id) const {
    return channelOf(id) >= 0;
}

bool Audio::isPaused(int id) const {
    int channel = channelOf(id);
    return channel >= 0 && Mix_Paused(channel);
}

// Playback stops before the chunks are freed, and they are freed before the mixer closes. m_nextId
// is not reset, so an id from before the shutdown does not match a sound started after it.
void Audio::shutdown() {
    if (m_state == DeviceState::Open) {
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : m_chunks) {
            Mix_FreeChunk(chunk);
        }
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    m_chunks.clear();
    m_channelIds.clear();
    m_reportedMissing.clear();
    m_state = DeviceState::Closed;
}

} // namespace engine
