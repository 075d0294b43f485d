// Sounding the acoustic signals.
#include "app/FrmMain.h"

#include <QComboBox>
#include <QLineEdit>

#include "config/FrmOptions.h"
#include "platform/SignalPlayer.h"

void TFrmMain::PlaySignal(int signal)
{
    if (signal < 1 || signal > 5) return;
    SignalPlayer& player = SignalPlayer::instance();
    switch (FrmOptions->CbxSound[signal - 1]->currentIndex()) {
    case 2:
        if (!player.playFile(FrmOptions->EdtSoundFile[signal - 1]->text())) player.beep();
        break;
    case 1:
        player.beep();
        break;
    default:
        break;
    }
}
