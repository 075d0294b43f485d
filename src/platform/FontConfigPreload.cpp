#include "FontConfigPreload.h"

#include <fontconfig/fontconfig.h>

// Qt's font database starts with FcInit() too and then finds it done.
FontConfigPreload::FontConfigPreload() : m_thread([] { FcInit(); }) {}

FontConfigPreload::~FontConfigPreload()
{
    wait();
}

void FontConfigPreload::wait()
{
    if (m_thread.joinable()) m_thread.join();
}
