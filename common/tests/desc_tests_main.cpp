#include <gtest/gtest.h>

#include <QCoreApplication>

// The version check reads the application object's "version" property.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
