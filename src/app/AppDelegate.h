#pragma once

#include "core/Ref.h"
#include "engine/Scene.h"

#include <functional>
#include <string>
#include <vector>

// Start-up: parses the command line, prepares the installation settings, the tablet's
// store, sounds and language, then runs the first screen through the engine's loop.
class AppDelegate {
public:
    using SceneFactory = std::function<engine::RefPtr<engine::Scene>()>;

    struct Options {
        bool headless = false;
        int width = 0;
        int height = 0;
        std::string script;
        std::string shots = ".";
        std::string profile;
        std::string assets;
        std::string config;
        std::string server;
        bool help = false;
    };

    // Reads the options; false with `error` set when they are wrong.
    static bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);
    static std::string usage();
    // HOST, HOST:PORT, [IPv6] or [IPv6]:PORT (a bare IPv6 address has no port); false with
    // `error` set for an empty host, a bracket left open or a port that is not 1 to 65535.
    static bool parseServerAddress(const std::string& text, std::string& host, std::string& port,
                                   std::string& error);
    // The first path option that names the wrong kind of thing (an --assets folder without the
    // language files, a --config folder, a missing --script, a --profile file); empty when fine.
    static std::string checkPaths(const Options& options);

    // Runs the application with `firstScene` as the first screen; returns the exit code.
    static int run(const Options& options, const SceneFactory& firstScene);

    // What start-up does once the display exists: sounds, then the language, then the
    // first scene. False when no first scene could be built.
    static bool applicationDidFinishLaunching(const SceneFactory& firstScene);

    // Connects the database layer to the language, the popups and the stored server
    // address (tests that use the bridge call it too).
    static void installDatabaseHooks();
    static std::string shippedSettingsPath();
};
