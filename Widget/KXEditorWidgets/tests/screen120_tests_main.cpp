#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>

// Headless on one screen of 120 dots per inch at a device pixel ratio of 1:
// the base resolution is the screen's own, so that Qt does not scale the
// widgets back to 96.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + TARNEL_SCREEN_120DPI);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
