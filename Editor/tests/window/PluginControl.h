#pragma once
// A control of the widget plug-in made by its class name, as a form makes
// it: the window treats it by that name.

#include <QUiLoader>
#include <QWidget>

#include <gtest/gtest.h>

inline QWidget* pluginControl(const QString& className, QWidget* parent)
{
    static QUiLoader loader;
    QWidget* control = loader.createWidget(className, parent);
    EXPECT_NE(control, nullptr) << className.toStdString();
    EXPECT_TRUE(control && control->inherits(className.toLatin1().constData()));
    return control;
}
