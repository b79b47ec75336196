#pragma once

#include <thread>

namespace platform {

// Reads the system's font configuration and list of fonts on a worker
// thread while the window system and the application object start, so that
// the first text the table lays out finds them read. Made before the
// application object; Wait() before the first window is made (at once when
// the reading is done). The destructor waits too.
class FontConfigPreload {
public:
    FontConfigPreload();
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;

    void Wait();

private:
    std::thread thread_;
};

} // namespace platform
