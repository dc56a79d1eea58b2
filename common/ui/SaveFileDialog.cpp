/*
 * Turns a filter text into pairs and runs a save dialog over them until a usable path is picked or
 * the user cancels. saveFileFilters splits the text, and getSaveFileName rebuilds each pair into
 * the form the dialog reads, keeping the order so that a place in the list still gives the
 * caller's filter number. A path that fails isWritableTarget brings up a warning, and the same
 * dialog then runs again.
 */
#include "SaveFileDialog.h"

#include "GuardedRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Whether the chosen file may be written: an existing file must be writable,
// a new one needs a writable folder.
bool isWritableTarget(const QString& path)
{
    const QFileInfo info(path);
    // An existing file needs a writable folder as well as being writable itself.
    if (info.exists())
        return info.isWritable() && QFileInfo(info.absolutePath()).isWritable();
    return QFileInfo(info.absolutePath()).isWritable();
}

} // namespace

QList<QPair<QString, QString>> saveFileFilters(const QString& filter)
{
    QStringList entries;
    if (filter.isEmpty())
        entries.append(QCoreApplication::translate("QFileDialog", "All Files (*.*)"));
    else if (filter.contains(QLatin1String(";;")))
        entries = filter.split(QStringLiteral(";;"));
    else
        entries = filter.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));

    // Anchored at the end of the entry, so only the last parentheses count: "CSV files (*.csv
    // *.txt)" gives "*.csv *.txt", which becomes "*.csv;*.txt" below. A character outside the
    // second class, such as a comma, makes the match fail, and the whole entry then serves as the
    // pattern.
    static const QRegularExpression patternOf(QStringLiteral("([a-zA-Z0-9 ]*)\\(([a-zA-Z0-9_.*? +;#\\[\\]]*)\\)$"));
    QList<QPair<QString, QString>> filters;
    for (const QString& entry : entries) {
        const QRegularExpressionMatch match = patternOf.match(entry);
        QString pattern = match.hasMatch() ? match.captured(2) : entry;
        pattern.replace(QLatin1Char(' '), QLatin1Char(';'));
        filters.append({entry, pattern});
    }
    return filters;
}

QString getSaveFileName(const QString& startFolder, const QString& filter, const QString& defaultExtension,
                        QWidget* parent, const QString& caption, int* selectedFilter)
{
    const QList<QPair<QString, QString>> filters = saveFileFilters(filter);
    // The dialog reads a filter's patterns from the parentheses of its text,
    // separated by spaces: give it each description with its pattern in that
    // form, so that entries without parentheses filter as their pattern says.
    QStringList nameFilters;
    for (const auto& entry : filters) {
        QString patterns = entry.second;
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "CSV (*.csv *.txt)" already ends in its pattern and passes unchanged, while a bare
        // "*.csv" becomes "*.csv (*.csv)".
        const bool carriesPattern = entry.first.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')'));
        nameFilters.append(carriesPattern ? entry.first : QStringLiteral("%1 (%2)").arg(entry.first, patterns));
    }

    GuardedRun<QFileDialog> dialog(new QFileDialog(parent, caption, QDir::toNativeSeparators(startFolder)));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(nameFilters);
    dialog->setDefaultSuffix(defaultExtension);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        const QString path = dialog->selectedFiles().value(0);
        if (path.isEmpty())
            return QString();
        if (!isWritableTarget(path)) {
            GuardedRun<QMessageBox> refusal(new QMessageBox(
                QMessageBox::Warning, caption,
                QCoreApplication::translate("getSaveFileName",
                                            "%1\nThe file is read-only or its folder cannot be written.\nChoose "
                                            "another name.")
                    .arg(QDir::toNativeSeparators(path)),
                QMessageBox::Ok, dialog.dialog()));
            refusal.exec();
            continue;
        }
        if (selectedFilter) {
            // The lookup uses the rebuilt texts because those are what the dialog was given. If
            // the text is not found the caller's value stays untouched, as it does on cancel.
            const int index = static_cast<int>(nameFilters.indexOf(dialog->selectedNameFilter()));
            if (index >= 0)
                *selectedFilter = index + 1;
        }
        return QDir::toNativeSeparators(path);
    }
}
