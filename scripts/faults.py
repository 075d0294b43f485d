#!/usr/bin/env python3
"""Makes deliberate faults in the code, one at a time, and runs the tests that
should notice each: a fault that no test notices shows a gap in the tests.

For our own use, not for CI. It works on a copy of the committed tree (git
archive of HEAD) in a folder of its own, so the worktree and its build stay
untouched; the first build there takes a while, every fault after it only
rebuilds what the change touches.

  scripts/faults.py              every fault
  scripts/faults.py 3 7          faults 3 and 7
  scripts/faults.py --list       the faults and the tests they go with
  scripts/faults.py --jobs 2     build with two jobs (default 4)

Desktop tests run only where TAKTOMAT_TEST_DISPLAY names a desktop (see
scripts/desktop.sh); without one they skip, and their faults count as missed.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

# (file, text in it, text that makes the fault, tests that should fail, note)
FAULTS = [
    ("src/log/FrmLog.cpp",
     "    connect(BtnAktMonat, &QPushButton::clicked, this, &TFrmLog::BtnAktMonatClick);\n", "",
     "FrmLogTest|LogViewerOnDesktop", "\"L&fd. Monat\" does nothing"),
    ("src/log/FrmLog.cpp", "    BtnOK->setFocus();\n", "", "FrmLogTest", "OK has no focus at opening"),
    ("src/log/LogDeletion.cpp",
     "    if (top < 1 || top > bottom || bottom >= n) return DeletionResult::Deleted;",
     "    return DeletionResult::Deleted;", "LogDeletion", "deletion deletes nothing"),
    ("src/log/LogDeletion.cpp", "if (top < 1 || top > bottom", "if (top < 0 || top > bottom",
     "LogDeletionTest", "deletion's header-row guard"),
    ("src/tariff/CallCharges.cpp", "call.Elapsed >= TenPlusThreshold", "call.Elapsed > TenPlusThreshold",
     "CallCharges", "10Plus from exactly ten minutes (equivalent: no double equals the extended threshold)"),
    ("src/tariff/TariffTables.h", "TenPlusThreshold = 10.0L / 1440;", "TenPlusThreshold = 10.0 / 1440;",
     "CallCharges", "ten-minute threshold as a double"),
    ("src/app/FrmMainLog.cpp",
     "        logFailure(Call, this, QStringLiteral(\"Fehler beim Aktualisieren der Logdatei!\"));",
     "        Call.LogEnabled = false;", "FrmMainTest", "failed start-up recovery not reported"),
    ("src/log/LogFiles.cpp",
     "    return removeInterimFile(interimPath) ? RecoveryResult::Recovered : RecoveryResult::Failed;",
     "    removeInterimFile(interimPath);\n    return RecoveryResult::Recovered;", "LogFilesTest",
     "recovery that cannot remove the interim file reported as done"),
    ("src/log/LogFiles.cpp", "last == '\\n' || last == '\\r'", "last == '\\n'", "LogFilesTest",
     "log ending in a lone CR"),
    ("src/platform/ShellWords.cpp", "QStringView(u\"\\\"\\\\$`\")", "QStringView(u\"\\\"$`\")", "ShellWords",
     "backslash before a backslash inside double quotes"),
    ("src/dialup/ConnectionMonitor.cpp", "host.connectionShown() && !host.manualCall()",
     "host.connectionShown()", "ConnectionMonitor", "monitor ends a manual call"),
    ("src/log/FrmLog.cpp", "    logGrid->mouseUp = [this] { UpdateSummary(); }; // GridLogMouseUp\n", "",
     "FrmLogTest|WindowsOnDesktop", "summary does not follow a click"),
    ("src/log/FrmAbk.cpp", "    Memo1->setFont(fittingFont(Memo1->frameWidth()));",
     "    Memo1->setFont(QFont(QStringLiteral(\"Courier\")));", "FrmLogTest",
     "abbreviations in a font too tall for the window"),
    ("src/log/FrmLog.cpp", "        if (metric == PM_HeaderMargin) return 1;\n", "", "FrmLogTest",
     "column titles with the style's margins"),
    ("src/log/PrintModule.cpp", "        if (width <= room || room <= 0) {", "        if (true) {", "FrmLogTest",
     "long connection name printed past the page"),
    ("src/dialup/FrmQryName.cpp", "    CbxName->setCompleter(nullptr);\n", "", "FrmQryName",
     "name query completes from the history"),
    ("src/platform/FormStyle.cpp", "return QString(text).replace(QLatin1Char('&'), QLatin1String(\"&&\"));",
     "return text;", "Ampersand", "'&' in names taken as a mnemonic"),
    ("src/platform/SignalPlayer.cpp", "if (!m_play || !m_hasOutput || !m_hasOutput()) return false;",
     "if (!m_play) return false;", "SignalPlayer", "sound 'played' without a sound output"),
    ("src/platform/ShellLauncher.cpp", "    killAfterGrace(pid, fd);\n", "", "ShellLauncher|EndingOnDesktop",
     "no kill after the grace"),
    ("src/shell/TrayBackend.cpp",
     "        QToolTip::showText(QCursor::pos(), toolTip, QApplication::widgetAt(QCursor::pos()));",
     "        ;", "QtTrayBackend|WindowsOnDesktop", "open tray tooltip keeps old figures"),
    ("src/platform/FormStyle.cpp", "    window.installEventFilter(new MinimiseRefusal(&window));",
     "    (void)window;", "WindowsOnDesktop", "modal window stays minimised"),
    ("src/app/FrmMainLayout.cpp", "    setAttribute(Qt::WA_AlwaysShowToolTips);\n", "", "WindowsOnDesktop",
     "hints only in the active window"),
    ("src/app/FrmMainLayout.cpp", "    new GrowToTheLeft(PnlMain, {LblZeit, LblCountDown});\n", "",
     "TheCountdownGrowsToTheLeft", "\"ewig\" cut off"),
    ("src/app/main.cpp", "        unattended.emplace(nobody);\n", "", "EndingOnDesktop",
     "a message at the end waits for a click"),
]


def run(cmd, cwd, quiet=True):
    out = subprocess.DEVNULL if quiet else None
    return subprocess.run(cmd, cwd=cwd, stdout=out, stderr=out).returncode


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("numbers", nargs="*", type=int, help="faults to make (1-based); all when none")
    parser.add_argument("--list", action="store_true", help="list the faults and stop")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--keep", help="folder for the copy, kept between runs (faster)")
    args = parser.parse_args()

    if args.list:
        for i, (path, _, _, tests, note) in enumerate(FAULTS, 1):
            print(f"{i:2}  {note}  [{path}; tests {tests}]")
        return 0

    repo = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True, text=True,
                          check=True).stdout.strip()
    chosen = args.numbers or list(range(1, len(FAULTS) + 1))
    work = args.keep or tempfile.mkdtemp(prefix="taktomat-faults-")
    src = os.path.join(work, "src-copy")
    build = os.path.join(work, "build")
    if os.path.isdir(src):
        shutil.rmtree(src)
    os.makedirs(src)
    archive = subprocess.Popen(["git", "archive", "HEAD"], cwd=repo, stdout=subprocess.PIPE)
    subprocess.run(["tar", "-x", "-C", src], stdin=archive.stdout, check=True)
    archive.wait()

    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    if run(["cmake", "-S", src, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"], repo) != 0:
        print("configuring failed", file=sys.stderr)
        return 2
    print(f"building the unchanged copy in {build} ...", flush=True)
    if run(["cmake", "--build", build, "-j", str(args.jobs)], repo) != 0:
        print("the unchanged copy does not build", file=sys.stderr)
        return 2

    missed = []
    for number in chosen:
        path, text, fault, tests, note = FAULTS[number - 1]
        file = os.path.join(src, path)
        with open(file, encoding="utf-8") as f:
            original = f.read()
        if original.count(text) != 1:
            print(f"{number:2}  SKIPPED  {note}: the text is not in {path} exactly once")
            missed.append(number)
            continue
        with open(file, "w", encoding="utf-8") as f:
            f.write(original.replace(text, fault))
        try:
            if run(["cmake", "--build", build, "-j", str(args.jobs)], repo) != 0:
                verdict = "CAUGHT (does not build)"
            else:
                failed = subprocess.run(["ctest", "--test-dir", build, "-R", tests, "-j", str(args.jobs),
                                         "--timeout", "120"], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL).returncode != 0
                verdict = "caught" if failed else "MISSED"
        finally:
            with open(file, "w", encoding="utf-8") as f:
                f.write(original)
        if verdict == "MISSED":
            missed.append(number)
        print(f"{number:2}  {verdict:8} {note}  [{tests}]", flush=True)
    run(["cmake", "--build", build, "-j", str(args.jobs)], repo)
    print(f"{len(chosen) - len(missed)} of {len(chosen)} faults caught; copy and build in {work}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
