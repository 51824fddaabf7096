#pragma once

#include "core/Geometry.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Label;

// Runs an automation script, one command a line, against the running application. Points
// are given in the 640 x 1136 design frame with the origin at the top left, as on a
// screenshot scaled to 640 x 1136. Commands:
//   tap X Y | drag X1 Y1 X2 Y2 SECONDS | tap-text TEXT
//   type TEXT | key enter | key backspace
//   wait SECONDS | settle [SECONDS] | wait-answers [SECONDS]
//   shot NAME | expect-text TEXT | expect-no-text TEXT
// and whatever the program registers with registerCommand. Lines starting with '#' and empty
// lines are ignored. Input is made as SDL events and goes through Application::handleEvent.
class AutomationDriver {
public:
    enum class Clock { Simulated, Real };
    // A command the application adds (the engine knows nothing of databases): it gets the
    // rest of the line and returns false with `why` set when it did not hold.
    using CommandHandler = std::function<bool(const std::string& argument, std::string& why)>;
    static void registerCommand(const std::string& name, CommandHandler handler);

    AutomationDriver(std::string shotsDir, Clock clock) : m_shotsDir(std::move(shotsDir)), m_clock(clock) {}

    // Runs every line; returns true when all held. `error` names the first failing line.
    bool runFile(const std::string& path, std::string& error);
    bool runLines(const std::vector<std::string>& lines, std::string& error);
    // Runs one command; false with `why` set when it did not hold.
    bool runCommand(const std::string& line, std::string& why);

    // Helpers shared with tests.
    static Vec2 designToWorld(float x, float y);
    // The front-most visible label showing exactly `text`, or null.
    static Label* findVisibleLabel(const std::string& text);
    static std::vector<std::string> visibleTexts();

    // Advances one frame of 1/60 s (on the real clock: a frame 1/60 s after the last, its timers
    // advanced by the time that really passed); nothing once the run was asked to stop.
    void step();
    // True once Ctrl-C or SIGTERM asked the run to end: the script stops at the next line.
    bool stopRequested();

private:
    class RealWaitHost;
    // A finger down and up at the world point, one frame apart.
    void tapAt(Vec2 world);
    void advance(double seconds);
    void settle(double limitSeconds);
    void waitForAnswers(double limitSeconds);

    std::string m_shotsDir;
    Clock m_clock;
    // On the real clock: when the last frame was drawn (steady clock, seconds; 0 before the first).
    double m_lastRealFrame = 0;
    int m_nextTouchId = 1000;
    bool m_stopped = false;
};

} // namespace engine
