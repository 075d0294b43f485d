// Sounding the acoustic signals as the options set them.
#include "app/FrmMain.h"

#include "platform/SignalPlayer.h"

void TFrmMain::PlaySignal(Signal signal)
{
    sound(SignalPlayer::instance(), m_options.soundMode(signal), m_options.soundFile(signal));
}
