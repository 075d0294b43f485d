// Sounding the acoustic signals: their modes and files are the options' own.
#include "app/FrmMain.h"

#include "config/FrmOptions.h"

void TFrmMain::PlaySignal(Signal signal)
{
    FrmOptions->playSignal(signal);
}
