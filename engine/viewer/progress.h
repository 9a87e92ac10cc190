// What the viewer's long tasks (fetching a script, saving a production)
// tell the user while they run: a percentage, and a chance for the progress
// window to handle its messages. Headless runs show nothing.
#ifndef ORBELIN_ENGINE_VIEWER_PROGRESS_H
#define ORBELIN_ENGINE_VIEWER_PROGRESS_H

#include <cstdint>

namespace viewer {

class Progress {
public:
    virtual ~Progress() = default;
    // percent is 0 to 100; the window repaints its bar at once.
    virtual void Set(int32_t percent) = 0;
    // Handles the messages waiting for the thread. Closing the window ends
    // the program.
    virtual void Pump() = 0;
};

class NoProgress final : public Progress {
public:
    void Set(int32_t) override {}
    void Pump() override {}
};

}  // namespace viewer

#endif
