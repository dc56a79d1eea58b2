#include <QApplication>

#include <gtest/gtest.h>

// The save's progress dialog needs a widget application.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
