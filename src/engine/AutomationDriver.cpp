#include "engine/AutomationDriver.h"

#include "core/MainThreadQueue.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FrameLoop.h"
#include "engine/Label.h"
#include "engine/ListView.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace engine {

static constexpr float kFrame = 1.f / 60.f;

static double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
static constexpr float kDesignWidth = 640.f;
static constexpr float kDesignHeight = 1136.f;
// The longest wait or settle a script may ask for: an hour of clock.
static constexpr double kLongestSeconds = 3600.0;
// How long settle runs at most when the script names no limit.
static constexpr double kSettleSeconds = 10.0;

// The map is built on first use, so a command can be registered even during static initialisation,
// before this file's own globals would be ready.
static std::map<std::string, AutomationDriver::CommandHandler>& extraCommands() {
    static std::map<std::string, AutomationDriver::CommandHandler> commands;
    return commands;
}

// Registering a name again replaces its handler. Built-in commands are matched first in
// runCommand(), so a handler under one of their names is not reached.
void AutomationDriver::registerCommand(const std::string& name, CommandHandler handler) {
    extraCommands()[name] = std::move(handler);
}

// Scales each axis on its own and flips y, because world y grows upwards. On a 320 x 568 view,
// design (320, 284) becomes x = 320 * 320 / 640 = 160 and y = (1136 - 284) * 568 / 1136 = 426.
Vec2 AutomationDriver::designToWorld(float x, float y) {
    Size s = Director::getInstance().getVisibleSize();
    return {x * s.width / kDesignWidth, (kDesignHeight - y) * s.height / kDesignHeight};
}

// Labels of the running scene in drawing order, so later entries are in front.
static std::vector<Label*> labelsInDrawOrder(Scene* scene) {
    std::vector<Label*> labels;
    scene->walkDrawOrder([&](Node* node) {
        if (auto* label = dynamic_cast<Label*>(node)) {
            labels.push_back(label);
        }
    });
    return labels;
}

// A label counts as visible when it is in the running tree, draws its text, is not hidden, not
// fully transparent, its centre is on screen and not cut away by a list or clipping node.
static bool labelIsShown(Label* label) {
    if (label->getString().empty() || !label->isVisibleInTree()) {
        return false;
    }
    // A label whose text could not be rendered (no font) draws nothing.
    label->updateContent();
    if (label->getTextSize().width <= 0 || label->getTextSize().height <= 0) {
        return false;
    }
    // The opacity the label is drawn with: its own, times each ancestor's that passes it on.
    unsigned opacity = label->getOpacity();
    // The walk ends at the first ancestor that does not cascade its opacity. The division
    // truncates: 128 under a parent of 128 gives 64, and 1 under a parent of 100 gives 0, which
    // counts as hidden.
    for (const Node* n = label->getParent(); n && n->isCascadeOpacityEnabled(); n = n->getParent()) {
        opacity = opacity * n->getOpacity() / 255;
    }
    if (opacity == 0 || label->getTextColor().a == 0) {
        return false;
    }
    Rect box = label->getWorldBoundingBox();
    Vec2 centre{box.midX(), box.midY()};
    Size s = Director::getInstance().getVisibleSize();
    // Only the centre is tested, and the screen edges count as inside, so a label partly off
    // screen still passes while its middle is visible.
    if (centre.x < 0 || centre.y < 0 || centre.x > s.width || centre.y > s.height) {
        return false;
    }
    return TouchDispatcher::pointReachesNode(label, centre);
}

// Searches from front to back, so of several labels with the same text the frontmost shown one
// wins. The text must match in full, and the answer is null when there is no scene or no match.
Label* AutomationDriver::findVisibleLabel(const std::string& text) {
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene) {
        return nullptr;
    }
    std::vector<Label*> labels = labelsInDrawOrder(scene);
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
        if ((*it)->getString() == text && labelIsShown(*it)) {
            return *it;
        }
    }
    return nullptr;
}

// Texts come in drawing order, back to front, and a text shown by two labels appears twice.
std::vector<std::string> AutomationDriver::visibleTexts() {
    std::vector<std::string> texts;
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene) {
        return texts;
    }
    std::vector<Label*> labels = labelsInDrawOrder(scene);
    for (Label* l : labels) {
        if (labelIsShown(l)) {
            texts.push_back(l->getString());
        }
    }
    return texts;
}

// SDL_QuitRequested only peeks at the queue and leaves the quit event there for others to read.
// The result is kept in m_stopped, so a stop holds for the rest of the run even if the event is
// taken away.
bool AutomationDriver::stopRequested() {
    // SDL turns Ctrl-C and SIGTERM into a quit event; a script run ends on it like any other run.
    if (!m_stopped && SDL_WasInit(SDL_INIT_EVENTS) && SDL_QuitRequested()) {
        m_stopped = true;
    }
    return m_stopped;
}

void AutomationDriver::step() {
    Director& director = Director::getInstance();
    if (stopRequested()) {
        return;
    }
    if (m_clock == Clock::Real) {
        SDL_PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        const double now = steadySeconds();
        const float dt = m_lastRealFrame > 0 ? float(now - m_lastRealFrame) : kFrame;
        m_lastRealFrame = now;
        director.frame(dt, std::min(dt, FrameLoop::kLongestAnimationStep));
        return;
    }
    if (director.isWaitingOnProbes()) {
        // While the database works the simulated clock follows real time (in every command,
        // waits included), so the screen's timers do not race ahead of the answers.
        std::this_thread::sleep_for(std::chrono::duration<float>(kFrame));
    }
    director.frame(kFrame);
}

// A wait on the real clock runs the application's own frame loop until its time is up: frames
// while something moves, sleeps until the next timer otherwise, so a script sees the screen's
// timers as a waiter does.
class AutomationDriver::RealWaitHost final : public FrameLoop::Host {
public:
    RealWaitHost(AutomationDriver& driver, double until) : m_driver(driver), m_until(until) {}
    double now() override { return steadySeconds(); }
    bool pollEvents() override {
        SDL_PumpEvents();
        return !m_driver.stopRequested() && now() < m_until;
    }
    void waitForWork(double seconds) override {
        seconds = std::clamp(std::min(seconds, m_until - now()), 0.0, 1.0);
        MainThreadQueue& queue = MainThreadQueue::instance();
        // A quit request arrives as an SDL event, which does not end this wait: look again
        // after a tenth of a second at the latest.
        queue.waitForWork(std::chrono::microseconds(
            std::lround(std::min(seconds, queue.watchingSocket() ? 0.004 : 0.1) * 1e6)));
    }
    void pause(double seconds) override {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::max(0.0, seconds)));
    }

private:
    AutomationDriver& m_driver;
    double m_until;
};

void AutomationDriver::advance(double seconds) {
    if (m_clock == Clock::Real) {
        step();
        RealWaitHost host(*this, steadySeconds() + seconds);
        FrameLoop loop(host, m_lastRealFrame);
        loop.run();
        m_lastRealFrame = loop.lastFrame();
        return;
    }
    long frames = std::max(1L, std::lround(seconds / kFrame));
    for (long i = 0; i < frames && !m_stopped; ++i) {
        step();
    }
}

// Runs frames until nothing is busy and no list moves, or the limit is reached. Reaching the limit
// is not an error; the script simply goes on. The first step comes before the test so that work
// started by the previous command can show up as busy.
void AutomationDriver::settle(double limitSeconds) {
    Director& director = Director::getInstance();
    auto started = std::chrono::steady_clock::now();
    double clock = 0;
    step();
    while ((director.isBusy() || ListView::anyListMoving()) && clock < limitSeconds && !m_stopped) {
        step();
        double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // Counts whichever is further on, simulated or real time. Fast frames still use up the
        // limit, at most about 600 of them for 10 s, and slow frames cannot stretch it in real
        // time.
        clock = std::max(clock + kFrame, real);
    }
    step();
}

// Unlike settle(), the limit here is measured in real time only, because the answers arrive in
// real time. Running out of time is not reported as a failure.
void AutomationDriver::waitForAnswers(double limitSeconds) {
    Director& director = Director::getInstance();
    auto started = std::chrono::steady_clock::now();
    step();
    // Timers and animations may go on running: only the answers on their way are waited for,
    // so a screen's short timers (a quick repeat of a tap) are still running afterwards.
    while (director.isWaitingOnProbes() && !m_stopped &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() < limitSeconds) {
        step();
    }
    step();
}

// Scripted input goes through the application's own translation of SDL events, the path a
// real finger or keyboard takes.
static constexpr SDL_TouchID kScriptTouchDevice = 1;

// Undoes the world mapping into SDL's normalised touch position, where y runs from 0 at the top to
// 1 at the bottom. World (160, 426) on a 320 x 568 view becomes (0.5, 0.25). A view without size
// gives 0 instead of dividing by zero.
static void sendFinger(Uint32 type, int id, Vec2 world) {
    Size visible = Director::getInstance().getVisibleSize();
    SDL_Event event{};
    event.type = type;
    event.tfinger.type = type;
    event.tfinger.touchId = kScriptTouchDevice;
    event.tfinger.fingerId = id;
    event.tfinger.x = visible.width > 0 ? world.x / visible.width : 0;
    event.tfinger.y = visible.height > 0 ? 1 - world.y / visible.height : 0;
    event.tfinger.pressure = type == SDL_FINGERUP ? 0 : 1;
    Application::instance().handleEvent(event);
}

static void sendText(const std::string& utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.type = SDL_TEXTINPUT;
    // One character at a time always fits the event's buffer.
    std::size_t n = std::min(utf8.size(), sizeof(event.text.text) - 1);
    std::copy_n(utf8.data(), n, event.text.text);
    event.text.text[n] = 0;
    Application::instance().handleEvent(event);
}

// Sends the press alone, with no matching release event.
static void sendKey(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    Application::instance().handleEvent(event);
}

// The mouse pointer moved to `world` without a button held, then the wheel turned `notches`
// (positive: up, away from the user), as a wheel or a touchpad's two-finger scroll reports it.
static void sendWheel(Vec2 world, float notches) {
    Size visible = Director::getInstance().getVisibleSize();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.type = SDL_MOUSEMOTION;
    // Mouse events carry whole pixels with y downwards, so the world position is rounded and
    // flipped. The motion has to come before the wheel event, since the wheel scrolls the list
    // under the pointer.
    motion.motion.x = int(std::lround(world.x));
    motion.motion.y = int(std::lround(visible.height - world.y));
    Application::instance().handleEvent(motion);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.type = SDL_MOUSEWHEEL;
    // The whole-number field drops fractions: half a notch gives y = 0, and only preciseY still
    // carries the 0.5.
    wheel.wheel.y = int(notches);
    wheel.wheel.preciseY = notches;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Application::instance().handleEvent(wheel);
}

// Press and release fall in separate frames, so the application runs one frame with the finger
// down. Each tap takes a fresh finger id and cannot be mistaken for a continuation of an earlier
// touch.
void AutomationDriver::tapAt(Vec2 world) {
    int id = m_nextTouchId++;
    sendFinger(SDL_FINGERDOWN, id, world);
    step();
    sendFinger(SDL_FINGERUP, id, world);
    step();
}

// Carriage returns are stripped too, so scripts with Windows line ends work. A string of nothing
// but white space becomes empty.
static std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) {
        return "";
    }
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// True only for exactly `count` numbers and nothing after them: with a count of 2, "10 20 30"
// fails on the leftover "30". After a failure `values` may hold the numbers read so far.
static bool parseFloats(std::istringstream& in, std::vector<float>& values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        float v;
        if (!(in >> v)) {
            return false;
        }
        values.push_back(v);
    }
    std::string rest;
    return !(in >> rest);
}

// A duration of a wait or settle: a plain number of seconds from 0 to an hour that is 0 or at
// least one frame long; false with `why` set for anything else (a word, "inf", "nan", a
// negative or a huge number, a value shorter than a frame, trailing words).
static bool parseDuration(const std::string& command, const std::string& argument, double& seconds,
                          std::string& why) {
    std::istringstream in(argument);
    double value = 0;
    std::string rest;
    if (argument.empty() || !(in >> value) || (in >> rest) || !std::isfinite(value)) {
        why = command + " needs a number of seconds, not \"" + argument + "\"";
        return false;
    }
    if (value < 0 || value > kLongestSeconds) {
        why = command + " takes from 0 to " + std::to_string(int(kLongestSeconds)) + " seconds, not " +
              argument;
        return false;
    }
    // The test rounds as advance() does: 0.008 s is 0.48 of a frame and is refused, while 0.01 s
    // is 0.6 of a frame and passes as one.
    if (value > 0 && std::lround(value / kFrame) == 0) {
        why = command + " " + argument + " is shorter than one frame (1/60 s)";
        return false;
    }
    seconds = value;
    return true;
}

static std::vector<std::string> utf8Characters(const std::string& text) {
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The leading bits of the first byte give the length: 0xC3 shifted right by 5 is 0x6, so
        // two bytes. A byte that cannot start a character is taken alone, so the loop always moves
        // on, and substr shortens a sequence cut off by the end of the text.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        chars.push_back(text.substr(i, len));
        i += len;
    }
    return chars;
}

// Runs one script line and answers whether it held, with the reason for a failure in `why`. Blank
// lines and # comments hold without running a frame. The command name ends at the first space; the
// rest, trimmed, is its argument, so "tap-text Save all" looks for "Save all".
bool AutomationDriver::runCommand(const std::string& rawLine, std::string& why) {
    std::string line = trim(rawLine);
    if (line.empty() || line[0] == '#') {
        return true;
    }
    std::string command = line.substr(0, line.find(' '));
    std::string argument = line.size() > command.size() ? trim(line.substr(command.size())) : "";
    std::istringstream in(argument);
    if (command == "tap") {
        std::vector<float> v;
        if (!parseFloats(in, v, 2)) {
            why = "tap needs two numbers: tap X Y";
            return false;
        }
        tapAt(designToWorld(v[0], v[1]));
        return true;
    }
    if (command == "drag") {
        std::vector<float> v;
        if (!parseFloats(in, v, 5) || !std::isfinite(v[4]) || v[4] < 0 || v[4] > kLongestSeconds) {
            why = "drag needs five numbers: drag X1 Y1 X2 Y2 SECONDS";
            return false;
        }
        int id = m_nextTouchId++;
        Vec2 a = designToWorld(v[0], v[1]);
        Vec2 b = designToWorld(v[2], v[3]);
        // At least two moves are sent even for a drag of 0 seconds; 0.5 s gives 30. The moves are
        // spread evenly in a straight line, one per frame, and the last one lands exactly on the
        // end point before the finger lifts.
        int frames = std::max(2, int(v[4] / kFrame + 0.5f));
        sendFinger(SDL_FINGERDOWN, id, a);
        step();
        for (int i = 1; i <= frames; ++i) {
            sendFinger(SDL_FINGERMOTION, id, a + (b - a) * (float(i) / float(frames)));
            step();
        }
        sendFinger(SDL_FINGERUP, id, b);
        step();
        return true;
    }
    if (command == "tap-text") {
        if (argument.empty()) {
            why = "tap-text needs the text to tap";
            return false;
        }
        Label* label = findVisibleLabel(argument);
        if (!label) {
            why = "no visible label shows \"" + argument + "\"";
            return false;
        }
        // The tap goes to the label's centre, the same point that was checked for being on screen
        // and not clipped. It is delivered as an ordinary touch at that position, not to the label
        // itself.
        Rect box = label->getWorldBoundingBox();
        tapAt({box.midX(), box.midY()});
        return true;
    }
    if (command == "type") {
        // All characters are sent within one frame, each as its own text event, and a single step
        // follows.
        for (const std::string& ch : utf8Characters(argument)) {
            sendText(ch);
        }
        step();
        return true;
    }
    if (command == "key") {
        static const std::pair<const char*, SDL_Keycode> names[] = {
            {"enter", SDLK_RETURN}, {"backspace", SDLK_BACKSPACE}, {"escape", SDLK_ESCAPE}};
        SDL_Keycode key = SDLK_UNKNOWN;
        for (const auto& [name, code] : names) {
            if (argument == name) {
                key = code;
            }
        }
        if (argument.size() == 1 && argument[0] >= '0' && argument[0] <= '9') {
            // SDL's digit key codes are consecutive, so '7' becomes SDLK_0 + 7.
            key = SDLK_0 + (argument[0] - '0');
        }
        if (key == SDLK_UNKNOWN) {
            why = "key knows enter, backspace, escape and the digits 0 to 9, not \"" + argument + "\"";
            return false;
        }
        sendKey(key);
        step();
        return true;
    }
    if (command == "window-size") {
        std::vector<float> v;
        // These are real window pixels, not design coordinates, so designToWorld() is not applied;
        // fractions are cut off below.
        if (!parseFloats(in, v, 2) || v[0] < 1 || v[1] < 1) {
            why = "window-size needs two sizes in pixels: window-size WIDTH HEIGHT";
            return false;
        }
        if (!Application::instance().resizeWindow(int(v[0]), int(v[1]))) {
            why = "window-size needs a window (not --headless, not --kiosk) that takes the size";
            return false;
        }
        step();
        return true;
    }
    if (command == "wheel") {
        std::vector<float> v;
        if (!parseFloats(in, v, 3)) {
            why = "wheel needs three numbers: wheel X Y NOTCHES";
            return false;
        }
        sendWheel(designToWorld(v[0], v[1]), v[2]);
        step();
        return true;
    }
    if (command == "wait") {
        double seconds = 0;
        if (!parseDuration(command, argument, seconds, why)) {
            return false;
        }
        advance(seconds);
        return true;
    }
    if (command == "settle") {
        // Without an argument the default limit stays. The argument is parsed only when there is
        // one, because parseDuration() refuses an empty string.
        double limit = kSettleSeconds;
        if (!argument.empty() && !parseDuration(command, argument, limit, why)) {
            return false;
        }
        settle(limit);
        return true;
    }
    if (command == "wait-answers") {
        double limit = kSettleSeconds;
        if (!argument.empty() && !parseDuration(command, argument, limit, why)) {
            return false;
        }
        waitForAnswers(limit);
        return true;
    }
    if (command == "shot") {
        // The name becomes part of a path, so slashes and ".." are refused to keep the picture
        // directly inside the shots folder.
        if (argument.empty() || argument.find('/') != std::string::npos ||
            argument.find("..") != std::string::npos) {
            why = "shot needs a plain file name without folders";
            return false;
        }
        Director& director = Director::getInstance();
        Renderer* renderer = director.getRenderer();
        if (!renderer) {
            why = "there is no display to take a screenshot of";
            return false;
        }
        // --shots may name a folder that does not exist yet.
        std::error_code ignored;
        // An error here is dropped on purpose; the command's result comes from saveScreenshot()
        // alone.
        std::filesystem::create_directories(m_shotsDir, ignored);
        // Draws the scene as it stands without advancing time, so the picture shows the state the
        // previous command left.
        director.render();
        std::string path = m_shotsDir + "/" + argument + ".png";
        bool ok = renderer->saveScreenshot(path);
        director.markDirty();
        if (!ok) {
            why = "could not write " + path;
        }
        return ok;
    }
    if (command == "expect-text" || command == "expect-no-text") {
        if (argument.empty()) {
            why = command + " needs a text";
            return false;
        }
        bool shown = findVisibleLabel(argument) != nullptr;
        if (command == "expect-text" && !shown) {
            std::string seen;
            // The failure message lists every text that is visible, which usually shows at once
            // what screen the script was really on.
            for (const auto& t : visibleTexts()) {
                seen += (seen.empty() ? "" : ", ") + ("\"" + t + "\"");
            }
            why = "no visible label shows \"" + argument + "\" (visible: " + seen + ")";
            return false;
        }
        if (command == "expect-no-text" && shown) {
            why = "a visible label shows \"" + argument + "\"";
            return false;
        }
        return true;
    }
    auto extra = extraCommands().find(command);
    if (extra != extraCommands().end()) {
        // One frame runs after the handler even when it fails, so its effects are processed before
        // the next line.
        bool held = extra->second(argument, why);
        step();
        return held;
    }
    why = "unknown command \"" + command + "\"";
    return false;
}

// Runs the lines in order and ends at the first failure, naming the line counted from 1. An ending
// application is accepted only when nothing but blank lines and comments is left.
bool AutomationDriver::runLines(const std::vector<std::string>& lines, std::string& error) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string why;
        bool held = runCommand(lines[i], why);
        // Tested before the command's own result, because a stop cuts waits short and could make a
        // command fail; the message then names the stop as the cause.
        if (stopRequested()) {
            error = "line " + std::to_string(i + 1) + ": the script was stopped (Ctrl-C or SIGTERM)";
            return false;
        }
        if (!held) {
            error = "line " + std::to_string(i + 1) + ": " + trim(lines[i]) + ": " + why;
            return false;
        }
        if (Director::getInstance().isEnding()) {
            bool restEmpty = true;
            for (std::size_t k = i + 1; k < lines.size(); ++k) {
                std::string t = trim(lines[k]);
                restEmpty = restEmpty && (t.empty() || t[0] == '#');
            }
            if (!restEmpty) {
                error = "line " + std::to_string(i + 1) + ": the application ended before the script did";
                return false;
            }
            return true;
        }
    }
    return true;
}

bool AutomationDriver::runFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the script " + path;
        return false;
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    // The first frame runs the launch scene change.
    step();
    return runLines(lines, error);
}

} // namespace engine
