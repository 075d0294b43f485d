// Reading and writing the settings file.
#include "app/FrmMain.h"

#include "platform/Clock.h"

void TFrmMain::LoadSettings(bool full)
{
    // The settings file is not read yet: every option keeps its default, and the
    // CityPlus count starts from today.
    if (full) Call.CityPlusDate = Clock::instance().today();
}

void TFrmMain::SaveSettings() {}
