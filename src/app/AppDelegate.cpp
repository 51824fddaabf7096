#include "app/AppDelegate.h"

#include "app/BaseViewController.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "database/DatabaseUtils.h"
#include "database/InstallationSettings.h"
#include "database/ServerAddress.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/KeyValueStore.h"
#include "ui/OAPopup.h"
#include "utils/SoundUtils.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <termios.h>
#include <unistd.h>

using namespace engine;

std::string AppDelegate::usage() {
    return "Usage: dunmo-order [options]\n"
           "  --headless          no window: draw offscreen with a simulated clock\n"
           "  --size WxH          visible size in pixels (default: a portrait window, 640x1136 headless)\n"
           "  --script FILE       run an automation script and exit with its result\n"
           "  --shots DIR         where the script's screenshots go (default: .)\n"
           "  --profile DIR       folder of the tablet's stored settings\n"
           "  --assets DIR        folder of the images, fonts, sounds and language files\n"
           "  --config FILE       installation settings read over the shipped defaults\n"
           "  --server ADDRESS    connect to this database server for this run only\n"
           "  --set-service-code  read the settings service code from standard input, store its\n"
           "                      digest in the user's settings file and exit (an empty line\n"
           "                      removes the code)\n"
           "  --system            with --set-service-code: the machine's settings file instead\n"
           "  --help              show this text\n";
}

static bool parseSize(const std::string& text, int& w, int& h) {
    int a = 0;
    int b = 0;
    char x = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &x, &b, &rest) != 3 || (x != 'x' && x != 'X') || a <= 0 ||
        b <= 0 || a > 8192 || b > 8192) {
        return false;
    }
    w = a;
    h = b;
    return true;
}

bool AppDelegate::parseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        if (a == "--headless") {
            options.headless = true;
        } else if (a == "--help" || a == "-h") {
            options.help = true;
        } else if (a == "--size") {
            std::string s;
            if (!value(s)) {
                return false;
            }
            if (!parseSize(s, options.width, options.height)) {
                error = "--size wants WIDTHxHEIGHT, for example 640x1136, not \"" + s + "\"";
                return false;
            }
        } else if (a == "--script") {
            if (!value(options.script)) {
                return false;
            }
        } else if (a == "--shots") {
            if (!value(options.shots)) {
                return false;
            }
        } else if (a == "--profile") {
            if (!value(options.profile)) {
                return false;
            }
        } else if (a == "--assets") {
            if (!value(options.assets)) {
                return false;
            }
        } else if (a == "--config") {
            if (!value(options.config)) {
                return false;
            }
        } else if (a == "--server") {
            if (!value(options.server)) {
                return false;
            }
            if (!ServerAddress::isValid(options.server)) {
                error =
                    "--server wants a host name or an IPv4 or IPv6 address with an optional port, not \"" +
                    options.server + "\"";
                return false;
            }
        } else if (a == "--set-service-code") {
            options.setServiceCode = true;
        } else if (a == "--system") {
            options.systemFile = true;
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    return true;
}

std::string AppDelegate::shippedSettingsPath() {
    // An installed copy keeps its settings beside the program; a build from the source
    // tree uses the tree's.
    if (char* base = SDL_GetBasePath()) {
        std::string candidate = std::string(base) + "../config/dunmo-order.conf";
        SDL_free(base);
        if (FILE* f = std::fopen(candidate.c_str(), "r")) {
            std::fclose(f);
            return candidate;
        }
    }
    return DUNMO_SOURCE_CONFIG "/dunmo-order.conf";
}

void AppDelegate::installDatabaseHooks() {
    DatabaseUtils::setTextLookup(
        [](const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); });
    DatabaseUtils::setFailurePresenter(
        [](const std::string& title, const std::string& message) { OAPopup::show(title, message); });
    DatabaseUtils::setServerAddressProvider([] { return DataManager::getInstance()->selectedIP; });
    // The automation driver's "settle" waits for answers still on their way.
    static bool probeAdded = false;
    if (!probeAdded) {
        probeAdded = true;
        Director::getInstance().addBusyProbe(
            [] { return DatabaseUtils::isQuerying || DatabaseUtils::isConnectInFlight(); });
    }
}

bool AppDelegate::applicationDidFinishLaunching(const SceneFactory& firstScene) {
    Director& director = Director::getInstance();
    director.startAnimation();
    SoundUtils::preload();
    LanguageManager::getInstance()->preload();
    auto scene = firstScene ? firstScene() : nullptr;
    if (!scene) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "The first screen could not be built.");
        return false;
    }
    director.runWithScene(scene);
    return true;
}

int AppDelegate::setServiceCode(const Options& options, std::istream& in, std::ostream& out) {
    // Typed at a terminal, the code is not echoed.
    const bool terminal = &in == &std::cin && ::isatty(STDIN_FILENO);
    termios saved{};
    if (terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::fprintf(stderr, "Service code (eight digits, empty to remove): ");
    }
    std::string code;
    std::getline(in, code);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fprintf(stderr, "\n");
    }
    while (!code.empty() && (code.back() == '\r' || code.back() == ' ' || code.back() == '\t')) {
        code.pop_back();
    }
    const std::string path =
        options.systemFile ? InstallationSettings::systemFilePath() : InstallationSettings::userFilePath();
    std::string error;
    if (!InstallationSettings::writeServiceCodeDigest(path, code, &error)) {
        std::fprintf(stderr, "dunmo-order: %s\n", error.c_str());
        return 1;
    }
    out << (code.empty() ? "The service code is removed from " : "The service code is set in ") << path
        << "\n";
    return 0;
}

int AppDelegate::run(const Options& options, const SceneFactory& firstScene) {
    if (options.headless) {
        // Headless runs never open a sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (!options.assets.empty()) {
        FileUtils::instance().setAssetsRoot(options.assets);
    }
    if (!options.profile.empty()) {
        KeyValueStore::instance().setProfileDirectory(options.profile);
    }
    InstallationSettings& settings = InstallationSettings::instance();
    std::string error;
    if (!settings.loadStandardFiles(shippedSettingsPath(), &error)) {
        std::fprintf(stderr, "dunmo-order: %s\n", error.c_str());
        return 2;
    }
    if (!options.config.empty() &&
        !settings.loadFile(options.config, InstallationSettings::Presence::Required, &error)) {
        std::fprintf(stderr, "dunmo-order: %s\n", error.c_str());
        return 2;
    }
    if (!options.server.empty()) {
        settings.set("server", options.server);
    }
    if (!settings.get("service_code").empty()) {
        // Older settings kept the code itself; it is not read any more.
        std::fprintf(stderr,
                     "dunmo-order: the service_code setting is ignored (a code is kept only as its digest); "
                     "set it again with --set-service-code\n");
    }
    installDatabaseHooks();

    EngineOptions engineOptions;
    engineOptions.mode = options.headless ? DisplayMode::Headless : DisplayMode::Window;
    engineOptions.width = options.width;
    engineOptions.height = options.height;
    engineOptions.title = "Dunmo Order";
    engineOptions.scriptPath = options.script;
    engineOptions.shotsDir = options.shots;
    return Application::instance().run(engineOptions,
                                       [&] { return applicationDidFinishLaunching(firstScene); });
}
