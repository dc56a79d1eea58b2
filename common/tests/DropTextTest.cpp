// Reading the text of a drop by its format name: only data under that name
// counts, and only a drop that carries some is accepted.

#include "DropText.h"

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>

namespace {

TEST(DropText, OnlyNonEmptyDataOfTheFormatIsTakenAndAccepted)
{
    const QString format = QStringLiteral("Lists/A2B");
    struct Case {
        const char* name;
        const char* carriedFormat;
        QByteArray bytes;
        bool taken;
    };
    const Case cases[] = {
        {"the format", "Lists/A2B", QByteArray("{D}/{A}/{E}"), true},
        {"8-bit bytes", "Lists/A2B", QByteArray("\xE9t\xE9"), true},
        {"another format", "Lists/B2A", QByteArray("{D}/{A}"), false},
        {"empty data", "Lists/A2B", QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        data.setData(QString::fromLatin1(c.carriedFormat), c.bytes);
        QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        drop.ignore();
        QString text = QStringLiteral("before");
        EXPECT_EQ(decodeDropText(format, &drop, text), c.taken);
        EXPECT_EQ(drop.isAccepted(), c.taken);
        EXPECT_EQ(text, c.taken ? QString::fromLatin1(c.bytes) : QStringLiteral("before"));
    }
    QString text;
    EXPECT_FALSE(decodeDropText(format, nullptr, text));
}

} // namespace
