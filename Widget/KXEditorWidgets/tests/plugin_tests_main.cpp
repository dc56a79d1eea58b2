#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only the build's root may lead a form loader to the plug-in.
    qunsetenv("QT_PLUGIN_PATH");
    QApplication app(argc, argv);
    // After the application: its platform plug-in comes from Qt's own path.
    QCoreApplication::setLibraryPaths({QString::fromUtf8(TARNEL_BUILD_ROOT)});
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
