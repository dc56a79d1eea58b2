/*
 * Opens each common modal window over an owner widget and deletes that owner from inside the
 * window's own event loop. answerNextModal() takes the callback first, then the launcher blocks in
 * the modal call until the callback has run. Each result is turned into text so that box codes,
 * button indexes and file names compare in one table.
 */
#include "MyMessageBox.h"
#include "SaveFileDialog.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <functional>

namespace {

struct Launcher {
    const char* name;
    // Opens the modal window over the owner; what it answers, as text.
    std::function<QString(QWidget* owner)> open;
    // What it answers when nobody pressed anything.
    const char* unanswered;
};

QString number(int value)
{
    return QString::number(value);
}

} // namespace

// The owner (the window's parent) closed while the modal window is open: the
// window goes with it, and the call returns as unanswered, touching neither.
TEST(ModalOwnerGone, EveryCommonModalWindowReturnsUnansweredWhenItsOwnerGoesInItsLoop)
{
    const QStringList buttons{QStringLiteral("First"), QStringLiteral("Second")};
    // The boxes with button codes answer 0 when nobody pressed anything, those that answer a
    // button index give -1, since 0 would mean the first button.
    const Launcher launchers[] = {
        {"infoBox", [](QWidget* o) { return number(infoBox(o, QStringLiteral("Text"), MyButton::Ok)); }, "0"},
        {"questionBox", [](QWidget* o) { return number(questionBox(o, QStringLiteral("Text"), MyButton::Yes)); }, "0"},
        {"warningBox", [](QWidget* o) { return number(warningBox(o, QStringLiteral("Text"), MyButton::Ok)); }, "0"},
        {"criticalBoxWithTexts", [](QWidget* o) { return number(criticalBoxWithTexts(o, QStringLiteral("Text"))); },
         "-1"},
        {"textBox", [&buttons](QWidget* o) { return number(textBox(o, QStringLiteral("Text"), buttons)); }, "-1"},
        {"questionLabelTextBox",
         [&buttons](QWidget* o) {
             return number(questionLabelTextBox(o, QStringLiteral("Heading"), QStringLiteral("Text"), buttons));
         },
         "-1"},
        {"warningLabelTextBox",
         [&buttons](QWidget* o) {
             return number(warningLabelTextBox(o, QStringLiteral("Heading"), QStringLiteral("Text"), buttons));
         },
         "-1"},
        {"getSaveFileName",
         [](QWidget* o) {
             // File name and filter number are joined, so "0" means an empty name and a filter
             // still at 0; a returned name would show in front of it.
             int filter = 0;
             return getSaveFileName(QString(), QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"), o,
                                    QStringLiteral("Save"), &filter)
                    + number(filter);
         },
         "0"},
    };
    for (const Launcher& launcher : launchers) {
        SCOPED_TRACE(launcher.name);
        // On the heap, because the callback deletes it while the modal call still runs.
        auto* owner = new QWidget;
        QPointer<QWidget> ownerSeen(owner);
        bool inLoop = false;
        answerNextModal([&inLoop, owner](QWidget* modal) {
            // The parent has to be read before the delete, which destroys the modal window along
            // with its owner.
            inLoop = modal->parentWidget() == owner;
            delete owner;
        });
        EXPECT_EQ(launcher.open(owner), QLatin1String(launcher.unanswered));
        EXPECT_TRUE(inLoop);
        // The QPointer turns null only if the owner was really deleted, so a callback that never
        // ran fails here too.
        EXPECT_TRUE(ownerSeen.isNull());
    }
}
