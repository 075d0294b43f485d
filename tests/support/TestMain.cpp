// Test entry shared by every runner: core runners get a QCoreApplication, widget
// runners (built with TAKTOMAT_GUI_TEST) a QApplication on the offscreen platform.
#include <gtest/gtest.h>

#ifdef TAKTOMAT_GUI_TEST
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include "platform/Modules.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    // The program's modules lie beside it, not beside the runner.
    modules::setFolderForTests(QString::fromUtf8(TAKTOMAT_MODULE_DIR));
    return RUN_ALL_TESTS();
}
