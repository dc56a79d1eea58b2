#pragma once
// Number boxes on an active window with the stand-in host, and the gestures
// the tests make on them.

#include "ControlFixtures.h"
#include "GuidPath.h"
#include "NumberBox.h"
#include "WidgetHost.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimerEvent>

inline const QString kBoxAddress = QStringLiteral("_0_5_0_0_1_");

// One report as the box made it, with a text value read while it lived.
struct BoxReport {
    KXPRM_VAL value;
    int status;
    QString text;
};

template <class B = KXENumberBox>
struct BoxRig {
    QWidget top;
    B* box = nullptr;
    WidgetHost host;
    QList<BoxReport> reports;

    explicit BoxRig(const QStringList& info = intInfo(0, 100, 50))
    {
        top.resize(300, 120);
        box = new B(&top, "box");
        box->setGeometry(20, 20, 48, 16);
        host.attach(box);
        // A text value lives only during the report.
        QObject::connect(
            box, qOverload<QString, QStringList, KXPRM_VAL, int, int>(&KXERangeControlWidget::valueChanged), &top,
            [this](QString, QStringList, KXPRM_VAL v, int, int status) {
                reports.append({v, status, v.type == KXPrmType::Text ? wideToString(v.value.str) : QString()});
            });
        box->setNamedAddress(kBoxAddress);
        if (!info.isEmpty())
            box->setPrmInfo(info);
        top.show();
        top.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&top));
    }
    void tick(int timerId, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            QTimerEvent e(timerId);
            QCoreApplication::sendEvent(box, &e);
        }
    }
    void key(QEvent::Type type, int key, bool autoRepeat, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(type, key, mods, QString(), autoRepeat);
        QCoreApplication::sendEvent(box, &e);
    }
    // Types text on the focused box as a user does: the first key opens the
    // editor, the rest go to it, and Return (or endKey) closes it.
    void type(const QString& text, Qt::Key endKey = Qt::Key_Return)
    {
        box->setFocus();
        QTest::keyClicks(box, text.left(1));
        ASSERT_NE(box->lineEdit(), nullptr);
        QTest::keyClicks(box->lineEdit(), text.mid(1));
        QTest::keyClick(box->lineEdit(), endKey);
    }
    [[nodiscard]] QList<int> statuses() const
    {
        QList<int> out;
        for (const BoxReport& r : reports)
            out << r.status;
        return out;
    }
};

inline void sendMouseAt(QWidget* w, QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, held, mods);
    QCoreApplication::sendEvent(w, &e);
}
