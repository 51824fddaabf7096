#pragma once

#include "core/Ref.h"
#include "engine/Scene.h"

#include <functional>
#include <iosfwd>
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
        // Full screen without decorations on a dedicated device; leaving asks for the service code.
        bool kiosk = false;
        // Also log start-up steps and every database request (its kind and time).
        bool verbose = false;
        // Write the service code read from standard input into the user's settings file (the
        // machine's with systemFile) and exit.
        bool setServiceCode = false;
        // --remove-service-code: the same command, removing the code instead (with systemFile,
        // from the machine's file).
        bool removeServiceCode = false;
        // Write the database password read from standard input into the user's settings file
        // (the machine's with systemFile) and exit.
        bool setDatabasePassword = false;
        bool systemFile = false;
        bool version = false;
    };

    // Reads the options (getopt_long: "--option value" or "--option=value"); false with
    // `error` set when they are wrong.
    static bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);
    static std::string usage();
    // "dunmo-order VERSION" and a line break.
    static std::string version();
    // The first path option that names the wrong kind of thing (an --assets folder without the
    // language files, a --config folder, a missing --script, a --profile file); empty when fine.
    static std::string checkPaths(const Options& options);

    // --set-service-code: reads the code from the first line of `in` (never from the command
    // line, where other users of the machine could read it), writes its salted digest into the
    // settings file and tells on `out` where. An empty line changes nothing and says how to
    // remove the code (--remove-service-code, which reads nothing). Returns the exit code.
    static int setServiceCode(const Options& options, std::istream& in, std::ostream& out);
    // --set-database-password: the same for the password of the database account (never from
    // the command line, never echoed, never written anywhere but the settings file); an empty
    // line changes nothing. Returns the exit code.
    static int setDatabasePassword(const Options& options, std::istream& in, std::ostream& out);

    // Runs the application with `firstScene` as the first screen; returns the exit code.
    static int run(const Options& options, const SceneFactory& firstScene);

    // What start-up does once the display exists: the language, then the first scene; the
    // sounds once the first frame is drawn. False when no first scene could be built.
    static bool applicationDidFinishLaunching(const SceneFactory& firstScene);

    // Connects the database layer to the language, the popups and the stored server
    // address (tests that use the bridge call it too).
    static void installDatabaseHooks();
    // The settings read first: the installed copy's (PREFIX/etc or /etc), else the source tree's.
    static std::string shippedSettingsPath();
    // PREFIX/share/dunmo-order when the program runs from an installation, else empty.
    static std::string installedAssetsFolder();
};
