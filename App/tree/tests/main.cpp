#include <QApplication>

#include <gtest/gtest.h>

// The document delivers received device data as an event and the document side
// links the widgets; stay headless also when the tests are only listed.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
