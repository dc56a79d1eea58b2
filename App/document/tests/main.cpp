#include <QApplication>

#include <gtest/gtest.h>

// The firmware dialog needs an application with widgets; received device data
// reaches the document as an event, which needs one too. Listing the tests
// happens outside ctest's headless environment, so stay headless here as well.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
