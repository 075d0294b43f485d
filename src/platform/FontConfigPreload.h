#pragma once

#include <thread>

// Reads the desktop's font configuration on a thread of its own while the
// display connection is being made; otherwise the first text measured (before
// the main window can show) waits for it. The font database must not be used
// before wait() has returned.
class FontConfigPreload
{
public:
    FontConfigPreload();
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;

    void wait();

private:
    std::thread m_thread;
};
