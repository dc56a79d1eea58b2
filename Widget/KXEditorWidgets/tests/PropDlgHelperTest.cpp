#include "PropDlgHelper.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Answers the next modal colour or font dialog as soon as it runs.
template <class Dialog, class Answer>
void answerNextDialog(Answer answer)
{
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(dialog);
    });
}

} // namespace

TEST(PropDlgHelper, MakeFontBoldMarksNormalAndLighterFontsOnly)
{
    struct Case {
        QFont::Weight weight;
        QFont::Weight result;
    };
    for (const Case& c : {Case{QFont::Normal, QFont::Bold}, Case{QFont::Light, QFont::Bold},
                          Case{QFont::DemiBold, QFont::DemiBold}, Case{QFont::Black, QFont::Black}}) {
        SCOPED_TRACE(int(c.weight));
        QLabel label;
        QFont font = label.font();
        font.setWeight(c.weight);
        label.setFont(font);
        makeFontBold(&label);
        EXPECT_EQ(label.font().weight(), c.result);
    }
    makeFontBold(nullptr);
    setColorButtonIcon(nullptr, Qt::red);
}

TEST(PropDlgHelper, ColourButtonShowsASwatch)
{
    QPushButton button;
    setColorButtonIcon(&button, QColor(10, 20, 30));
    const QImage swatch = button.icon().pixmap(16, 16).toImage();
    ASSERT_EQ(swatch.size(), QSize(16, 16));
    EXPECT_EQ(swatch.pixelColor(8, 8), QColor(10, 20, 30));
}

TEST(PropDlgHelper, ACancelledOrUnchangedColourTouchesNothing)
{
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        PropertyValue entry{QColor(Qt::blue), false};
        QPushButton button;
        answerNextDialog<QColorDialog>([cancel](QColorDialog* d) { cancel ? d->reject() : d->accept(); });
        chooseColorProperty(nullptr, entry, &button, &button);
        EXPECT_FALSE(entry.changed);
        EXPECT_EQ(entry.value.value<QColor>(), QColor(Qt::blue));
        EXPECT_TRUE(button.icon().isNull());
        EXPECT_EQ(button.font().weight(), QFont::Normal);
    }
}

TEST(PropDlgHelper, ANewColourOrFontIsStoredFlaggedAndMarked)
{
    PropertyMap map;
    map["fillColor"] = PropertyValue{QColor(Qt::blue), false};
    QPushButton button;
    answerNextDialog<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(QColor(1, 2, 3));
        d->accept();
    });
    chooseColorProperty(nullptr, map["fillColor"], &button, &button);
    EXPECT_TRUE(map["fillColor"].changed);
    EXPECT_EQ(map["fillColor"].value.value<QColor>(), QColor(1, 2, 3));
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_EQ(button.font().weight(), QFont::Bold);

    QFont start = QApplication::font();
    map["font"] = PropertyValue{start, false};
    QLabel label;
    answerNextDialog<QFontDialog>([](QFontDialog* d) { d->reject(); });
    chooseFontProperty(nullptr, map["font"], &label);
    EXPECT_FALSE(map["font"].changed);
    answerNextDialog<QFontDialog>([](QFontDialog* d) {
        QFont f = d->currentFont();
        f.setPointSize(f.pointSize() + 3);
        d->setCurrentFont(f);
        d->accept();
    });
    chooseFontProperty(nullptr, map["font"], &label);
    EXPECT_TRUE(map["font"].changed);
    EXPECT_NE(map["font"].value.value<QFont>(), start);
    EXPECT_EQ(label.font().weight(), QFont::Bold);
}

// The text dialog's vertical flags (16 top, 64 centre, 32 bottom) are not
// Qt's; both directions agree, and Qt's horizontal flags do not leak in.
TEST(PropDlgHelper, VerticalAlignmentTravelsBetweenTheDialogsFlagsAndQts)
{
    const struct {
        Qt::Alignment widget;
        int dialog;
    } pairs[] = {{Qt::AlignTop, 16}, {Qt::AlignVCenter, 64}, {Qt::AlignBottom, 32}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.dialog);
        EXPECT_EQ(dialogAlignV(p.widget | Qt::AlignRight), p.dialog);
        EXPECT_EQ(widgetAlignV(p.dialog), p.widget);
    }
    EXPECT_EQ(dialogAlignV(Qt::AlignLeft), 0);
    EXPECT_EQ(widgetAlignV(0), Qt::Alignment());
    EXPECT_EQ(widgetAlignV(128), Qt::Alignment()) << "Qt's centre is no dialog flag";
}
