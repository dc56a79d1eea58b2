#pragma once
// Buttons as a form gives them: written as widget elements, loaded through
// QUiLoader with the plug-in's catalogue, each attached to a stand-in host
// that records what it asks; and the pixels of the faces they paint.

#include "BaseButton.h"
#include "ButtonFace.h"
#include "CatalogueForms.h"
#include "ControlFixtures.h"
#include "WidgetCatalogue.h"
#include "WidgetHost.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmapCache>
#include <QTest>

#include <memory>

// A form holding one button of each element, every one attached to host.
struct ButtonForm {
    explicit ButtonForm(const QByteArray& body, const QSize& size = QSize(300, 200))
        : top(loadCatalogueForm(body, size, &WidgetCatalogue::create))
    {
        if (!top)
            return;
        for (KXERangeControlWidget* b : top->findChildren<KXERangeControlWidget*>())
            EXPECT_TRUE(host.attach(b)) << b->objectName().toStdString();
        top->show();
    }
    template <class T = KXEBaseButton>
    T* button(const char* name = "button") const
    {
        return top ? top->findChild<T*>(QLatin1String(name)) : nullptr;
    }

    WidgetHost host;
    std::unique_ptr<QWidget> top;
};

// The form of a single button of class at 0,0 of size.
inline QByteArray oneButton(const char* className, const QSize& size = QSize(60, 20),
                            const QByteArray& properties = QByteArray())
{
    return formElement(className, "button", QRect(QPoint(0, 0), size), properties);
}

// The paint events a widget gets, counted from construction on each time
// the posted events have run.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w)
    {
        // The window's first expose paints it whole: counting starts after.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w->window()));
        QCoreApplication::processEvents();
        w->installEventFilter(this);
    }
    int paints()
    {
        QCoreApplication::processEvents();
        return m_count;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// The item of a button's menu with that text; null without one.
inline QAction* menuItem(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// A left click in the middle.
inline void click(QWidget* w, Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint at(w->width() / 2, w->height() / 2);
    sendMouse(w, QEvent::MouseButtonPress, button, at);
    sendMouse(w, QEvent::MouseButtonRelease, button, at);
}

// The colour a face body leaves at a pixel well inside its bands, as the
// 8-bit channels of the picture hold it.
inline QRgb bodyColour(QWidget* w)
{
    return w->grab().toImage().pixel(6, 6);
}

// A face drawn on its own into an image of size.
inline QImage drawnBody(const ButtonFace& face, const QSize& size, bool pressed, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    face.drawBody(&p, size, pressed, colour);
    return image;
}
