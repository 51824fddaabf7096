/*
 * Turns the command line into Options, resolves the assets and settings folders, and starts the
 * application with its database hooks, or instead writes a service code or database password to a
 * settings file. parseOptions fills the Options that the other entry points read; run then goes
 * through paths, assets, language, profile and settings in that order, because each step uses what
 * the earlier ones set up. Only then does it install the database hooks and hand control to
 * Application, which calls back into applicationDidFinishLaunching for the first scene. The hooks
 * share the text of the last database popup, so they can tell their own popup from another one.
 */
#include "app/AppDelegate.h"

#include "app/BaseViewController.h"
#include "core/Log.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "database/DatabaseUtils.h"
#include "database/InstallationSettings.h"
#include "database/ServerAddress.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "storage/FileUtils.h"
#include "storage/KeyValueStore.h"
#include "ui/OAPopup.h"
#include "utils/SoundUtils.h"

#include <SDL.h>

#include "core/MainThreadQueue.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <getopt.h>
#include <termios.h>
#include <unistd.h>

using namespace engine;

std::string AppDelegate::version() {
    // DUNMO_VERSION has to be a string literal: the neighbouring literals are joined at compile
    // time.
    return "dunmo-order " DUNMO_VERSION "\n";
}

std::string AppDelegate::usage() {
    // Nothing ties this text to kLongOptions or to the defaults it quotes, so a change to an
    // option has to be made in both places.
    return "Usage: dunmo-order [options]\n"
           "  --headless          no window: draw offscreen with a simulated clock\n"
           "  --size WxH          visible size in pixels (default: a portrait window, 640x1136 headless)\n"
           "  --script FILE       run an automation script and exit with its result\n"
           "  --shots DIR         where the script's screenshots go (default: .)\n"
           "  --profile DIR       folder of the tablet's stored settings\n"
           "  --assets DIR        folder of the images, fonts, sounds and language files\n"
           "  --config FILE       installation settings read over the shipped defaults\n"
           "  --server HOST[:PORT]\n"
           "                      connect to this database server for this run only (an IPv6\n"
           "                      address in brackets: [::1]:3307); PORT overrides the settings\n"
           "  --kiosk             full screen without window decorations on a dedicated device;\n"
           "                      the exit button asks for the service code\n"
           "  --verbose           also log start-up and each database request (kind and time)\n"
           "  --set-service-code  read the settings service code from standard input, store its\n"
           "                      digest in the user's settings file and exit\n"
           "  --remove-service-code\n"
           "                      remove the settings service code from the user's settings file\n"
           "                      and exit\n"
           "  --set-database-password\n"
           "                      read the database account's password from standard input,\n"
           "                      store it in the user's settings file and exit\n"
           "  --system            with --set-service-code, --remove-service-code or\n"
           "                      --set-database-password: the machine's settings file instead\n"
           "  --version           show the version and exit\n"
           "  --help              show this text\n"
           "An option's value follows it as the next argument or after '=': --size=800x1280.\n";
}

// WIDTHxHEIGHT in pixels, each from 1 to kMaxSide; false with `error` saying what is wrong.
static bool parseSize(const std::string& text, int& w, int& h, std::string& error) {
    // w and h are written only after every check has passed, so a rejected text leaves the earlier
    // size in place. The limit applies to each side on its own: 8192x8192 is accepted, 8193x1 is
    // not.
    constexpr long kMaxSide = 8192;
    // The text is split at the first x of either case. With "640x480x2" the second part becomes
    // "480x2", which fails the digit check, so extra parts are refused without a check of their
    // own.
    std::size_t x = text.find_first_of("xX");
    auto digits = [](const std::string& part) {
        // Nine digits at most keep std::stol from overflowing: 999999999 fits even in a 32-bit
        // long. Signs, blanks and an empty side are refused here too, so stol below has nothing to
        // throw about.
        return !part.empty() && part.size() <= 9 && part.find_first_not_of("0123456789") == std::string::npos;
    };
    // The test for a missing x comes first because the substr calls after it need a real position.
    if (x == std::string::npos || !digits(text.substr(0, x)) || !digits(text.substr(x + 1))) {
        error = "--size wants WIDTHxHEIGHT in pixels, for example 640x1136, not \"" + text + "\"";
        return false;
    }
    long a = std::stol(text.substr(0, x));
    long b = std::stol(text.substr(x + 1));
    if (a == 0 || b == 0) {
        error = "--size " + text + " has no area: width and height must be at least 1";
        return false;
    }
    if (a > kMaxSide || b > kMaxSide) {
        error = "--size " + text + " is too large: at most " + std::to_string(kMaxSide) + " x " +
                std::to_string(kMaxSide) + " pixels";
        return false;
    }
    w = int(a);
    h = int(b);
    return true;
}

namespace {

// The long options; each value option names a field of Options through its code.
enum OptionCode {
    // The codes start above the range of a char, so they cannot collide with 'h' and 'v', which
    // getopt also returns. kSize has to stay the first and lowest one: parseOptions uses "optopt
    // >= kSize" to recognise a long option from this list.
    kSize = 1000,
    kScript,
    kShots,
    kProfile,
    kAssets,
    kConfig,
    kServer,
    kHeadless,
    kKiosk,
    kSetServiceCode,
    kSetDatabasePassword,
    kRemoveServiceCode,
    kSystem,
    kVersion,
};

// The null flag in each row makes getopt_long return the last column as its result, and the row of
// zeros ends the table. getopt_long also accepts unambiguous beginnings: "--hea" means --headless,
// while "--he" fits --help as well and is refused. A new option can therefore make a shortening
// that worked before ambiguous.
const option kLongOptions[] = {
    {"headless", no_argument, nullptr, kHeadless},
    {"size", required_argument, nullptr, kSize},
    {"script", required_argument, nullptr, kScript},
    {"shots", required_argument, nullptr, kShots},
    {"profile", required_argument, nullptr, kProfile},
    {"assets", required_argument, nullptr, kAssets},
    {"config", required_argument, nullptr, kConfig},
    {"server", required_argument, nullptr, kServer},
    {"kiosk", no_argument, nullptr, kKiosk},
    {"verbose", no_argument, nullptr, 'v'},
    {"set-service-code", no_argument, nullptr, kSetServiceCode},
    {"set-database-password", no_argument, nullptr, kSetDatabasePassword},
    {"remove-service-code", no_argument, nullptr, kRemoveServiceCode},
    {"system", no_argument, nullptr, kSystem},
    {"version", no_argument, nullptr, kVersion},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

// The option as typed, without a "=value" part.
std::string optionName(const char* typed) {
    // For "--kiosk=1" this gives "--kiosk", so a message names the option without repeating its
    // value.
    std::string name = typed ? typed : "";
    std::size_t equals = name.find('=');
    return equals == std::string::npos ? name : name.substr(0, equals);
}

} // namespace

// Options are applied as they are read, so on a false return `options` may already hold the ones
// before the mistake and should not be used. Given twice, a value option keeps the later value.
bool AppDelegate::parseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    // getopt_long takes the arguments as the C runtime hands them over: a writable copy here.
    std::vector<std::string> storage;
    // argv below points into these strings. They are all in place before the first pointer is
    // taken, and storage must not grow after that, since moving the strings could leave the
    // pointers dangling.
    storage.reserve(args.size() + 1);
    // getopt takes the first element for the program name and starts reading at the second, so
    // `args` must come without a program name.
    storage.push_back("dunmo-order");
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : storage) {
        argv.push_back(a.data());
    }
    // C code expects argv to end with a null pointer; argc is taken from storage and does not
    // count it.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(storage.size());

    // Reading starts over for every call (0 also resets getopt's own state); getopt prints
    // nothing: the messages are ours.
    optind = 0;
    opterr = 0;
    int code = 0;
    // The '+' stops reading at the first argument that is not an option, and the ':' makes a
    // missing value come back as ':' instead of '?'. In "--headless foo --kiosk" reading ends at
    // foo, which the check after the loop reports.
    while ((code = getopt_long(argc, argv.data(), "+:hv", kLongOptions, nullptr)) != -1) {
        const std::string typed = optionName(argv[optind - 1]);
        const std::string value = optarg ? optarg : "";
        // Stays null for options that are not paths. The path cases only choose the field, and the
        // code after the switch checks and stores the value for all of them.
        std::string* path = nullptr;
        switch (code) {
        case 'h':
            options.help = true;
            break;
        case 'v':
            options.verbose = true;
            break;
        case kHeadless:
            options.headless = true;
            break;
        case kKiosk:
            options.kiosk = true;
            break;
        case kVersion:
            options.version = true;
            break;
        case kSetServiceCode:
            options.setServiceCode = true;
            break;
        case kSetDatabasePassword:
            options.setDatabasePassword = true;
            break;
        case kRemoveServiceCode:
            // Removal sets both flags: setServiceCode is the function that carries it out, and the
            // check at the end then refuses it together with --set-database-password without
            // naming it separately.
            options.setServiceCode = true;
            options.removeServiceCode = true;
            break;
        case kSystem:
            options.systemFile = true;
            break;
        case kSize:
            if (!parseSize(value, options.width, options.height, error)) {
                return false;
            }
            break;
        case kServer:
            // Only the form of the text is checked here; nothing is looked up or connected to. run
            // later puts the text into the "server" setting unchanged, port included.
            if (!ServerAddress::isValid(value)) {
                error =
                    "--server wants a host name or an IPv4 or IPv6 address with an optional port, not \"" +
                    value + "\"";
                return false;
            }
            options.server = value;
            break;
        case kScript:
            path = &options.script;
            break;
        case kShots:
            path = &options.shots;
            break;
        case kProfile:
            path = &options.profile;
            break;
        case kAssets:
            path = &options.assets;
            break;
        case kConfig:
            path = &options.config;
            break;
        case ':':
            error = typed + " needs a value";
            return false;
        default:
            // getopt puts the code of a known long option into optopt when it was given a value it
            // does not take: --kiosk=1 arrives here with kKiosk, which is above kSize. For an
            // unknown long option optopt is 0, so that one falls through to the message below.
            if (optopt >= kSize) {
                error = typed + " takes no value";
                return false;
            }
            // A short option getopt does not know is named by optopt; a long one by what was typed.
            error = "unknown option \"" +
                    (optopt && typed.rfind("--", 0) != 0 ? "-" + std::string(1, char(optopt)) : typed) + "\"";
            return false;
        }
        if (path) {
            if (value.empty()) {
                error = typed + " needs a path, not an empty text";
                return false;
            }
            *path = value;
        }
    }
    // Plain arguments have no meaning for this program. Since reading stops at the first one,
    // optind points at it.
    if (optind < argc) {
        error = "unexpected argument \"" + std::string(argv[optind]) + "\"";
        return false;
    }
    // Checked after the loop, so the order in which the two options were typed does not matter.
    if (options.setServiceCode && options.setDatabasePassword) {
        error = "--set-service-code (or --remove-service-code) and --set-database-password are given one at a time";
        return false;
    }
    return true;
}

// Returns the message for the first path that will not do, or an empty string when there is
// nothing to object to. Options left empty are skipped, so the defaults are not checked here.
std::string AppDelegate::checkPaths(const Options& options) {
    // Passing an error code makes the filesystem calls return false instead of throwing, for
    // example on a folder that may not be entered. Such a path then counts as missing or of the
    // wrong kind.
    std::error_code ignored;
    namespace fs = std::filesystem;
    if (!options.assets.empty()) {
        if (!fs::is_directory(options.assets, ignored)) {
            return "--assets " + options.assets + " is not a folder";
        }
        // The default language file serves as the mark of an asset folder, so a wrong folder is
        // named as such before anything tries to load from it.
        if (!fs::is_regular_file(fs::path(options.assets) / LanguageManager::kDefaultPath, ignored)) {
            return "--assets " + options.assets + " is not an asset folder: it has no " +
                   LanguageManager::kDefaultPath;
        }
    }
    // Only a folder is refused here. A settings file that does not exist is reported later, when
    // run loads it with Presence::Required.
    if (!options.config.empty() && fs::is_directory(options.config, ignored)) {
        return "--config " + options.config + " is a folder, not a settings file";
    }
    if (!options.script.empty() && !fs::is_regular_file(options.script, ignored)) {
        return "--script " + options.script + " is not a readable file";
    }
    // A profile folder that does not exist yet is accepted; only something else already standing
    // at that path is an error.
    if (!options.profile.empty() && fs::exists(options.profile, ignored) &&
        !fs::is_directory(options.profile, ignored)) {
        return "--profile " + options.profile + " is a file, not a folder";
    }
    return "";
}

// The program's folder, with a trailing '/'; empty when the system cannot tell.
static std::string programFolder() {
    std::string folder;
    // SDL allocates this string and the caller has to give it back with SDL_free, hence the copy
    // first.
    if (char* base = SDL_GetBasePath()) {
        folder = base;
        SDL_free(base);
    }
    return folder;
}

static bool exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

// Returns the assets folder of an installed program, or an empty string for a program that is not
// installed. shippedSettingsPath uses the same answer to decide where the settings are.
std::string AppDelegate::installedAssetsFolder() {
    // An installed program sits in PREFIX/bin with its assets in PREFIX/share/dunmo-order.
    const std::string folder = programFolder();
    if (folder.empty()) {
        return "";
    }
    // For a program in /usr/bin/ this gives /usr/share/dunmo-order. The ".." is resolved in the
    // text alone, without following symbolic links.
    const std::string assets =
        std::filesystem::path(folder + "../share/dunmo-order").lexically_normal().string();
    // The "files" folder inside has to exist as well, so an empty or unrelated share folder does
    // not count as an installation.
    return exists(assets + "/files") ? assets : "";
}

std::string AppDelegate::shippedSettingsPath() {
    const std::string folder = programFolder();
    if (!installedAssetsFolder().empty()) {
        // Installed: the settings are PREFIX/etc/dunmo-order/dunmo-order.conf, or under /etc for a
        // package in /usr; a package unpacked into another root folder finds that root's etc.
        std::vector<std::string> candidates{
            std::filesystem::path(folder + "../etc/dunmo-order/dunmo-order.conf")
                .lexically_normal()
                .string()};
        const std::string usrBin = "usr/bin/";
        // The length is compared first because the subtraction is unsigned: for a shorter folder
        // it would wrap around and compare would throw.
        if (folder.size() >= usrBin.size() &&
            folder.compare(folder.size() - usrBin.size(), usrBin.size(), usrBin) == 0) {
            // With the program in /opt/root/usr/bin/, the first candidate is
            // /opt/root/usr/etc/dunmo-order/dunmo-order.conf and this one is
            // /opt/root/etc/dunmo-order/dunmo-order.conf.
            candidates.push_back(folder.substr(0, folder.size() - usrBin.size()) +
                                 "etc/dunmo-order/dunmo-order.conf");
        }
        // The order decides: a file under the program's own prefix wins over the one in the root's
        // etc.
        for (const std::string& candidate : candidates) {
            if (exists(candidate)) {
                return candidate;
            }
        }
        // None exists, but a path is returned all the same, so the caller has a definite file name
        // to load or to report. For a program in /usr/bin/ it is the one under /etc.
        return candidates.back();
    }
    // A build from the source tree uses the tree's.
    if (!folder.empty() && exists(folder + "../config/dunmo-order.conf")) {
        return folder + "../config/dunmo-order.conf";
    }
    // The last resort is a path fixed at build time; DUNMO_SOURCE_CONFIG must be a string literal
    // to join with the file name.
    return DUNMO_SOURCE_CONFIG "/dunmo-order.conf";
}

namespace {

// The text of the popup the bridge put up last, to know whether it is still the one on screen.
std::string& bridgePopupMessage() {
    // A static inside the function is built on first use, so the hooks can share it without
    // depending on the order in which global objects are set up.
    static std::string message;
    return message;
}

// Runs `fn` once a screen is running (the first scene starts with the first frame).
void whenAScreenRuns(std::function<void()> fn, int triesLeft = 30) {
    // Each look at the director is a fresh task on the main thread's queue, so nothing waits in
    // place. With 30 tries there are at most 31 looks, after which `fn` runs even without a scene,
    // so the work is delayed but not dropped. The lambda is mutable because it moves `fn` on into
    // the next task.
    MainThreadQueue::instance().post([fn = std::move(fn), triesLeft]() mutable {
        if (Director::getInstance().getRunningScene() || triesLeft <= 0) {
            fn();
        } else {
            whenAScreenRuns(std::move(fn), triesLeft - 1);
        }
    });
}

// The settings of this tablet cannot be saved: the waiter hears it once per run.
void reportProfileNotWritable(const std::string& directory) {
    // run may report the folder at start-up and the store's listener may report later failed
    // saves; this flag, shared by both ways in, keeps it to one log line and one popup.
    static bool told = false;
    if (told) {
        return;
    }
    told = true;
    // The log line goes out at once, while the popup has to wait for a screen. If the program ends
    // before one runs, the log still tells of it.
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                 "The profile folder %s cannot be written; settings will be lost.", directory.c_str());
    // The folder name is captured by copy because the task runs after this function has returned.
    // The texts are also looked up only then, after start-up has had its chance to load the
    // language.
    whenAScreenRuns([directory] {
        std::string text = LanguageManager::getStringForKey("error_profile_not_writable");
        std::size_t slot = text.find("%s");
        // A translation without the placeholder is shown as it stands, just without the folder
        // name.
        if (slot != std::string::npos) {
            text.replace(slot, 2, directory);
        }
        OAPopup::show(LanguageManager::getStringForKey("error_title"), text);
    });
}

} // namespace

// Connects the database code to the popup, the language texts and the stored addresses through
// callbacks. run calls this after the settings are loaded and before the first screen is built.
void AppDelegate::installDatabaseHooks() {
    DatabaseUtils::setTextLookup(
        [](const std::string& key) { return LanguageManager::getInstance()->getStringForKey(key); });
    DatabaseUtils::setFailurePresenter([](const std::string& title, const std::string& message) {
        // The complete text, closing hint included, is both remembered and shown. The check below
        // compares it with the popup's label, so anything added to only one of them would make the
        // popup look like someone else's.
        std::string shown = message + " " + LanguageManager::getStringForKey("text_tap_to_close");
        bridgePopupMessage() = shown;
        OAPopup::show(title, shown);
    });
    DatabaseUtils::setFailureViewHooks(
        [] {
            // The popup is a single shared object that other code can reuse at any time. Being
            // visible is therefore not enough: it must also not be asking a question and must
            // still carry the bridge's own text.
            OAPopup* popup = OAPopup::getInstance();
            return popup->isShowing() && !popup->isOptionsMode() &&
                   popup->getMessageLabel()->getString() == bridgePopupMessage();
        },
        [] {
            // Closed as a tap would close it, without the click.
            OAPopup* popup = OAPopup::getInstance();
            // The callback is taken out and cleared before the popup is hidden, so nothing done
            // while hiding can run it a second time. It runs last, so it can put up a new popup
            // without that one being hidden again. The explicit nullptr is needed because a
            // moved-from std::function is not guaranteed to be empty.
            std::function<void()> then = std::move(popup->dismissCallback);
            popup->dismissCallback = nullptr;
            OAPopup::hide();
            if (then) {
                then();
            }
        });
    // The address is read whenever the provider is called, not once here, so a change of
    // selectedIP by the failover below or by the user takes effect without installing the hooks
    // again.
    DatabaseUtils::setServerAddressProvider([] { return DataManager::getInstance()->selectedIP; });
    // A server that went away hands the tablet on to the next address it knows.
    DatabaseUtils::setServerFailover([](const std::string& failedAddress) {
        DataManager* data = DataManager::getInstance();
        // On true, selectedIP already holds the next address, which is why the log line can name
        // it. On false nothing is logged here.
        if (data->selectNextIPAfter(failedAddress)) {
            Log::warning("database: " + failedAddress + " cannot be reached; the next request goes to " +
                         data->selectedIP);
        }
    });
    // The automation driver's "settle" waits for answers still on their way.
    static bool probeAdded = false;
    // The flag lets this function run more than once in a process, for example under tests, while
    // the probe is added a single time.
    if (!probeAdded) {
        probeAdded = true;
        Director::getInstance().addBusyProbe(
            [] { return DatabaseUtils::isQuerying || DatabaseUtils::isConnectInFlight(); });
    }
}

// Runs once Application is ready for a first screen. The language texts are loaded before the
// factory is called, since a screen may need them while it is being built. False means that there
// is no scene to run.
bool AppDelegate::applicationDidFinishLaunching(const SceneFactory& firstScene) {
    Director& director = Director::getInstance();
    director.startAnimation();
    // The sound device opens after the first frame is out: the sign-in screen shows no later
    // for it, and a run that ends after its first frame never opens (and waits to close) it.
    MainThreadQueue::instance().post([] { MainThreadQueue::instance().post([] { SoundUtils::preload(); }); });
    LanguageManager::getInstance()->preload();
    // An empty factory and a factory that returns null are treated alike, and both end in the
    // error below.
    auto scene = firstScene ? firstScene() : nullptr;
    if (!scene) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "The first screen could not be built.");
        return false;
    }
    director.runWithScene(scene);
    return true;
}

// Returns the exit status: 0 when the file was changed, 1 when it could not be written, 2 when no
// code was read. The streams are parameters, so a caller can feed the code from something other
// than the terminal.
int AppDelegate::setServiceCode(const Options& options, std::istream& in, std::ostream& out) {
    const std::string path =
        options.systemFile ? InstallationSettings::systemFilePath() : InstallationSettings::userFilePath();
    std::string error;
    // Removal is a write of an empty code to the same file, so it reports a failure in the same
    // way as setting one.
    if (options.removeServiceCode) {
        // Removing is asked for by name; nothing is read.
        if (!InstallationSettings::writeServiceCodeDigest(path, "", &error)) {
            std::fprintf(stderr, "dunmo-order: %s\n", error.c_str());
            return 1;
        }
        out << "The service code is removed from " << path << "\n";
        return 0;
    }
    // Typed at a terminal, the code is not echoed.
    const bool terminal = &in == &std::cin && ::isatty(STDIN_FILENO);
    termios saved{};
    if (terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios quiet = saved;
        // Only the echo bit is cleared; the terminal keeps its line editing, so a typing mistake
        // can still be corrected before Enter.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        // The prompt goes to the error stream, which keeps `out` for the result alone.
        std::fprintf(stderr, "Service code (eight digits): ");
    }
    std::string code;
    std::getline(in, code);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fprintf(stderr, "\n");
    }
    // A line from a file with Windows line ends still carries its '\r', because getline removes
    // only the '\n'. Trailing blanks go too, so "12345678 \r" is stored as "12345678".
    while (!code.empty() && (code.back() == '\r' || code.back() == ' ' || code.back() == '\t')) {
        code.pop_back();
    }
    if (code.empty()) {
        // An empty input (a pipe that gave nothing, Enter pressed by mistake) must not take away
        // the only way out of a kiosk.
        std::fprintf(stderr,
                     "dunmo-order: no service code was read; %s is left as it is (to remove the code, "
                     "run dunmo-order --remove-service-code%s)\n",
                     path.c_str(), options.systemFile ? " --system" : "");
        return 2;
    }
    if (!InstallationSettings::writeServiceCodeDigest(path, code, &error)) {
        std::fprintf(stderr, "dunmo-order: %s\n", error.c_str());
        return 1;
    }
    out << "The service code is set in " << path << "\n";
    return 0;
}

namespace {

// The profile's keys of the display's OpenGL answer (Application::openWindow) and of the display
// it belongs to.
constexpr const char* kRendererAnswerKey = "display_opengl";
// The answer is only valid together with this display name: run's callbacks write both keys and
// use the answer only when the name matches.
constexpr const char* kRendererDisplayKey = "display_opengl_display";

// The first line of `in` without its line end and trailing blanks; typed at a terminal after
// `prompt`, without echo.
std::string readHiddenLine(std::istream& in, const char* prompt) {
    const bool terminal = &in == &std::cin && ::isatty(STDIN_FILENO);
    termios saved{};
    // True only if the terminal's settings could be read. The same flag guards the restoring
    // below, so settings that were not saved are not written back.
    const bool quiet = terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        termios hidden = saved;
        hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
        std::fprintf(stderr, "%s", prompt);
    }
    std::string line;
    std::getline(in, line);
    if (quiet) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fprintf(stderr, "\n");
    }
    // Only characters of the line end are cut. Blanks stay, since they can be part of a password.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.pop_back();
    }
    return line;
}

} // namespace

// Returns 0 when the password was written and 1 otherwise, also for an empty input. The success
// message names the file but not the password.
int AppDelegate::setDatabasePassword(const Options& options, std::istream& in, std::ostream& out) {
    const std::string password = readHiddenLine(in, "Database password: ");
    const std::string path =
        options.systemFile ? InstallationSettings::systemFilePath() : InstallationSettings::userFilePath();
    if (password.empty()) {
        // Nothing typed (a closed input, an Enter by mistake) changes nothing.
        std::fprintf(stderr, "dunmo-order: no password was read from standard input; %s is unchanged\n",
                     path.c_str());
        return 1;
    }
    std::string error;
    if (!InstallationSettings::writeDatabasePassword(path, password, &error)) {
        std::fprintf(stderr, "dunmo-order: %s\n", error.c_str());
        return 1;
    }
    out << "The database password is set in " << path << "\n";
    return 0;
}

// Returns 2 when the options, assets, language or settings will not do, and otherwise whatever
// Application returns. It does not look at the help, version, service code or password options, so
// these have to be dealt with before it is called.
int AppDelegate::run(const Options& options, const SceneFactory& firstScene) {
    // Set before anything else so that the messages of start-up itself already follow --verbose.
    Log::setVerbose(options.verbose);
    Application::routeSdlLog();
    std::string error = checkPaths(options);
    if (!error.empty()) {
        std::fprintf(stderr, "dunmo-order: %s\n", error.c_str());
        return 2;
    }
    if (options.headless) {
        // Headless runs never open a sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // An explicit --assets wins over the installed folder; with neither, FileUtils keeps its own
    // root. This must come before checkEnglish, which needs the assets folder settled.
    if (!options.assets.empty()) {
        FileUtils::instance().setAssetsRoot(options.assets);
    } else if (std::string installed = installedAssetsFolder(); !installed.empty()) {
        FileUtils::instance().setAssetsRoot(installed);
    }
    if (!LanguageManager::checkEnglish(&error)) {
        std::fprintf(stderr, "dunmo-order: %s\n", error.c_str());
        return 2;
    }
    KeyValueStore& store = KeyValueStore::instance();
    // The folder has to be chosen before canWrite is asked, or the answer would be about another
    // folder.
    if (!options.profile.empty()) {
        store.setProfileDirectory(options.profile);
    }
    store.setSaveFailureListener(reportProfileNotWritable);
    if (!store.canWrite()) {
        reportProfileNotWritable(store.profileDirectory());
    }
    InstallationSettings& settings = InstallationSettings::instance();
    // Files are read from the general to the particular, with --config last. The && stops at the
    // first failure, so `error` belongs to the file that caused it.
    bool loaded = settings.loadStandardFiles(shippedSettingsPath(), &error) &&
                  (options.config.empty() ||
                   settings.loadFile(options.config, InstallationSettings::Presence::Required, &error));
    // Warnings are printed before the result is checked, so they are seen even when loading failed
    // and the program is about to end.
    for (const std::string& warning : settings.takeWarnings()) {
        Log::writePlain(Log::Level::Warning, "dunmo-order: " + warning);
    }
    if (!loaded) {
        Log::writePlain(Log::Level::Error, "dunmo-order: " + error);
        return 2;
    }
    if (settings.usesFactoryPassword()) {
        Log::warning(
            "database: the account's password is still the factory one that every installation "
            "ships with; set the restaurant's own with dunmo-order --set-database-password --system");
    }
    // Done after all files are loaded, so the command line has the last word. The value is set in
    // memory for this run; no settings file is written here.
    if (!options.server.empty()) {
        // HOST[:PORT] as checked above; the bridge splits off the port when it connects.
        settings.set("server", options.server);
    }
    if (!settings.get("service_code").empty()) {
        // Older settings kept the code itself; it is not read any more.
        Log::writePlain(
            Log::Level::Warning,
            "dunmo-order: the service_code setting is ignored (a code is kept only as its digest); "
            "set it again with --set-service-code");
    }
    if (options.kiosk && settings.get("service_code_digest").empty()) {
        Log::warning("kiosk without a service code: the exit button cannot end it (set one with "
                     "dunmo-order --set-service-code --system)");
    }
    installDatabaseHooks();

    EngineOptions engineOptions;
    // A width and height that were not given pass through with the defaults of Options, as only
    // parseSize changes them.
    engineOptions.mode = options.headless ? DisplayMode::Headless : DisplayMode::Window;
    engineOptions.width = options.width;
    engineOptions.height = options.height;
    engineOptions.title = "Dunmo Order";
    engineOptions.scriptPath = options.script;
    engineOptions.shotsDir = options.shots;
    engineOptions.kiosk = options.kiosk;
    // The display's OpenGL answer is kept in the profile, for the display it was given on.
    engineOptions.keptRendererAnswer = [](const std::string& display) {
        // An answer kept for another display is not used: after a tablet is moved from display A
        // to B the names differ and an empty string is returned.
        KeyValueStore& profile = KeyValueStore::instance();
        return profile.getString(kRendererDisplayKey) == display ? profile.getString(kRendererAnswerKey)
                                                                 : std::string();
    };
    engineOptions.keepRendererAnswer = [](const std::string& display, const std::string& answer) {
        KeyValueStore& profile = KeyValueStore::instance();
        profile.setString(kRendererDisplayKey, display);
        profile.setString(kRendererAnswerKey, answer);
        // Written out at once instead of waiting for a later save, so the answer is kept even if
        // the program ends abruptly.
        profile.flush();
    };
    Log::info("assets from " + FileUtils::instance().assetsRoot() + ", settings from " +
              shippedSettingsPath());
    // The callback refers to this call's firstScene, so it may be called only while
    // Application::run is still running.
    return Application::instance().run(engineOptions,
                                       [&] { return applicationDidFinishLaunching(firstScene); });
}
