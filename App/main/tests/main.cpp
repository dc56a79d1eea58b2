#include <QApplication>

#include <gtest/gtest.h>

// The main window needs an application with widgets. Listing the tests
// happens outside ctest's headless environment, so stay headless here too.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
