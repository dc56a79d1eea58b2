#include <QCoreApplication>

#include <gtest/gtest.h>

// Received device data reaches the document as an event sent to an object,
// which needs an application object.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
