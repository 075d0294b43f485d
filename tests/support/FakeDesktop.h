#pragma once

#include "support/FakeClock.h"
// GCC 12 sees a moved-from std::optional<QString> in the fake's answer queue as
// maybe uninitialised once everything is inlined into one program.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "support/FakeDialogs.h"
#pragma GCC diagnostic pop
#include "support/FakeForeignTitleBar.h"
#include "support/FakePrintSpooler.h"
#include "support/FakeProgramWindows.h"
#include "support/FakeSecretStore.h"
#include "support/FakeShellLauncher.h"
#include "support/FakeSignalPlayer.h"
#include "support/FakeTrayBackend.h"

// Every platform service the main window uses, replaced by its fake for the
// object's lifetime; the clock stands still until moved.
struct FakeDesktop
{
    FakeClock clock;
    FakeDialogs dialogs;
    FakeSignalPlayer player;
    FakeShellLauncher launcher;
    FakeProgramWindows programWindows;
    FakeForeignTitleBar titles;
    FakePrintSpooler printers;
    FakeSecretStore secrets;
    FakeTrayBackend tray;
};
