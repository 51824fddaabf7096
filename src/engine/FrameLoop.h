#pragma once

namespace engine {

// The window's frame loop: a frame, then as long a sleep as the director says nothing is due
// (woken early by a touch, a key or an answer posted from another thread), one frame every
// 1/60 s while something is drawn or moves. The clock and the waiting come from the host, so
// the loop runs the same on the wall clock and on a clock a test advances.
class FrameLoop {
public:
    class Host {
    public:
        virtual ~Host() = default;
        // Seconds on a monotonic clock.
        virtual double now() = 0;
        // Hands every waiting event to the application; false once it is to stop.
        virtual bool pollEvents() = 0;
        // Sleeps until an event or posted work arrives, at most `seconds`.
        virtual void waitForWork(double seconds) = 0;
        // Sleeps `seconds` to keep frames 1/60 s apart while something moves.
        virtual void pause(double seconds) = 0;
    };

    // After a stall an animation goes on from where it was rather than jumping to its end.
    static constexpr float kLongestAnimationStep = 0.25f;

    explicit FrameLoop(Host& host);
    // A loop that goes on from a frame drawn at `lastFrame` (seconds of the host's clock).
    FrameLoop(Host& host, double lastFrame) : m_host(host), m_last(lastFrame) {}
    // One pass: events, a frame (when the application is in the foreground), the sleep after
    // it. False once the application is to stop.
    bool runOnce();
    // Passes until the application stops.
    void run();
    // When the last frame was drawn, on the host's clock.
    double lastFrame() const { return m_last; }

private:
    Host& m_host;
    double m_last = 0;
};

} // namespace engine
