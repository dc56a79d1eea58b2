/*
 * Tests the filter conversion as plain data and drives getSaveFileName through real modal dialogs.
 * That call blocks in a nested event loop until its dialog closes, so each dialog test builds its
 * ModalScript before making the call. The script's timer keeps firing inside the nested loop and
 * hands each newly seen modal window to the next step. chooseFile and cancelDialog build the usual
 * steps, and a remaining() of 0 afterwards shows that a window came up for every step.
 */
#include "SaveFileDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <unistd.h>

namespace {

using Filters = QList<QPair<QString, QString>>;

TEST(SaveFileFilters, ConvertsEntriesToNativePatterns)
{
    struct Case {
        const char* filter;
        Filters expected;
    };
    // The pattern is the text between the parentheses with blanks turned into semicolons. An entry
    // that does not end in a closing parenthesis is taken whole instead, which is why one trailing
    // blank yields "Trailing;(*.csv);". Empty input gives the single "All Files" entry.
    const Case cases[] = {
        {"", {{"All Files (*.*)", "*.*"}}},
        {"Device Information File (*.csv)", {{"Device Information File (*.csv)", "*.csv"}}},
        {"Images (*.png *.bmp)", {{"Images (*.png *.bmp)", "*.png;*.bmp"}}},
        {"Library List File (*.cll);;All Files (*.*)",
         {{"Library List File (*.cll)", "*.cll"}, {"All Files (*.*)", "*.*"}}},
        {"CSV (*.csv)\nText (*.txt)", {{"CSV (*.csv)", "*.csv"}, {"Text (*.txt)", "*.txt"}}},
        // Line breaks only separate when there is no ";;".
        {"CSV (*.csv)\nText;;Other (*.o)", {{"CSV (*.csv)\nText", "CSV;(*.csv)\nText"}, {"Other (*.o)", "*.o"}}},
        {"Data (*.d?t)", {{"Data (*.d?t)", "*.d?t"}}},
        {"No pattern here", {{"No pattern here", "No;pattern;here"}}},
        {"Trailing (*.csv) ", {{"Trailing (*.csv) ", "Trailing;(*.csv);"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(saveFileFilters(QString::fromUtf8(c.filter)), c.expected);
    }
}

// Answers the modal windows that come up, one step per window, until the
// script runs out.
class ModalScript : public QObject {
public:
    using Step = std::function<void(QWidget*)>;
    explicit ModalScript(QList<Step> steps) : m_steps(std::move(steps))
    {
        // Ten milliseconds is the polling interval; the timer runs in whichever event loop is
        // current, including the dialog's own.
        connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
        m_timer.start(10);
    }
    [[nodiscard]] int remaining() const { return static_cast<int>(m_steps.size()); }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // A window stays modal over many polls, and without the check against m_last it would use
        // up a further step on each of them. Only the latest window is remembered, so the file
        // dialog can be answered a second time once a message box came between.
        if (!modal || modal == m_last || m_steps.isEmpty())
            return;
        m_last = modal;
        // Queued: a step that opens a nested modal loop must not run inside
        // this timer's slot, which Qt does not re-enter.
        QMetaObject::invokeMethod(
            this,
            [step = m_steps.takeFirst(), window = QPointer<QWidget>(modal)] {
                // The window may be destroyed between queueing and running. The step is then
                // dropped, though it already counts as taken.
                if (window)
                    step(window);
            },
            Qt::QueuedConnection);
    }

    // The front entry is the next step; it leaves the list when it is queued, not when it has
    // finished.
    QList<Step> m_steps;
    QTimer m_timer;
    // Compared by address only and never dereferenced, so it may outlive its window.
    QWidget* m_last = nullptr;
};

// Builds a step that picks the filter first, then types the name and accepts. An empty filter
// leaves the dialog's own preselection alone.
ModalScript::Step chooseFile(const QString& name, const QString& filter = QString())
{
    return [=](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        if (!filter.isEmpty())
            dialog->selectNameFilter(filter);
        // Typed as a user would: selectFile leaves a focused name field alone.
        auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The name field is a child of Qt's widget-based dialog; a native platform dialog would
        // have no such child and fail here.
        ASSERT_NE(nameEdit, nullptr);
        nameEdit->setText(name);
        // accept() is protected in QFileDialog; it is still a slot.
        QMetaObject::invokeMethod(dialog, "accept");
    };
}

ModalScript::Step cancelDialog()
{
    return [](QWidget* modal) {
        ASSERT_NE(qobject_cast<QFileDialog*>(modal), nullptr);
        qobject_cast<QDialog*>(modal)->reject();
    };
}

TEST(SaveFileDialog, ReturnsTheChosenPathWithDefaultExtensionAndFilterIndex)
{
    QTemporaryDir dir;
    ModalScript script({chooseFile(QStringLiteral("report"), QStringLiteral("Device Information File (*.csv)"))});
    int selected = 0;
    const QString path = getSaveFileName(dir.path(), QStringLiteral("All Files (*.*);;Device Information File (*.csv)"),
                                         QStringLiteral("csv"), nullptr, QStringLiteral("Save"), &selected);
    EXPECT_EQ(path, QDir::toNativeSeparators(dir.path() + QStringLiteral("/report.csv")));
    // The index counts from 1, so the second filter gives 2.
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(script.remaining(), 0);
}

TEST(SaveFileDialog, CancelGivesAnEmptyTextAndKeepsTheIndex)
{
    QTemporaryDir dir;
    ModalScript script({cancelDialog()});
    // An empty filter text makes only one entry, so 7 can't be an index the call itself produced.
    int selected = 7;
    EXPECT_TRUE(getSaveFileName(dir.path(), QString(), QString(), nullptr, QString(), &selected).isEmpty());
    EXPECT_EQ(selected, 7);
}

TEST(SaveFileDialog, ReadOnlyFilesAreNotReturned)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write read-only files";
    QTemporaryDir dir;
    const QString locked = dir.path() + QStringLiteral("/locked.csv");
    QFile file(locked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The file has to exist and be closed before write permission is taken away.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner));

    ModalScript script({
        chooseFile(QStringLiteral("locked.csv")),
        // The dialog asks before replacing the existing file...
        [](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click(); },
        // ...then the refusal of a read-only file, then the dialog again.
        [](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->accept(); },
        cancelDialog(),
    });
    EXPECT_TRUE(getSaveFileName(dir.path(), QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"), nullptr,
                                QStringLiteral("Save"), nullptr)
                    .isEmpty());
    // An empty result alone would also come from a plain cancel; the used-up script shows that the
    // refusal and the second dialog appeared.
    EXPECT_EQ(script.remaining(), 0);
}

} // namespace
