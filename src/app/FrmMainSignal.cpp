// Sounding the acoustic signals.
#include "app/FrmMain.h"

#include <QComboBox>
#include <QLineEdit>

#include "config/FrmOptions.h"
#include "platform/SignalPlayer.h"

void TFrmMain::PlaySignal(Signal signal)
{
    const int i = int(signal) - 1;
    sound(SignalPlayer::instance(), soundModeFromIndex(FrmOptions->CbxSound[i]->currentIndex()),
          FrmOptions->EdtSoundFile[i]->text());
}
