#include "LibraryCopy.h"

#include "AppDocAccess.h"
#include "FolderFunctions.h"
#include "GuardedRun.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MainLog.h"
#include "MyMessageBox.h"
#include "SharedGuids.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString copyText(const char* text)
{
    return QCoreApplication::translate("LibraryCopy", text);
}

QString nativeLibraryPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A path for a message, a line break after every seventh folder level.
QString displayPath(const QString& path)
{
    const QString plain = QDir::fromNativeSeparators(path);
    QString wrapped = wrapBackslashPath(QString(plain).replace(QLatin1Char('/'), QLatin1Char('\\')), 7);
    wrapped.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return nativeLibraryPath(plain.startsWith(QLatin1Char('/')) ? QLatin1Char('/') + wrapped : wrapped);
}

} // namespace

QString makeUniqueFileName(const QString& path)
{
    const QFileInfo info(QDir::fromNativeSeparators(path));
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot >= 0 ? name.left(dot) : name;
    const QString extension = dot >= 0 ? name.mid(dot + 1) : QString();
    for (int n = 2;; ++n) {
        const QString candidate =
            info.path() + QLatin1Char('/') + base + QString::number(n) + QLatin1Char('.') + extension;
        if (!QFileInfo::exists(candidate))
            return nativeLibraryPath(candidate);
    }
}

bool copyLibraryFiles(QWidget* parent, IKXClientServices* services, const QString& projectFolder,
                      const QStringList& entries, QStringList& newNames)
{
    if (!services)
        return false;
    KXStrInfo setup;
    if (FAILED(services->Get(&DocGuid::WorkingSetupFolder, nullptr, int(kxStrRecordSize), setup.record())))
        return false;
    const QString setupFolder = QDir::fromNativeSeparators(wideToString(setup.record()->str));
    const QString setupRoot = QDir::cleanPath(setupFolder) + QLatin1Char('/');
    const QString project = QDir::fromNativeSeparators(projectFolder);

    bool applyToAll = false;
    bool overwrite = true;
    bool waiting = false;
    for (const QString& entry : entries) {
        const QString source = QDir::fromNativeSeparators(entry);
        const int from = source.indexOf(QLatin1String("Library"));
        // Only what lies below a "Library" folder, and stays below the setup
        // folder once cleaned, is copied: a name from a list must not write
        // elsewhere.
        if (from < 0) {
            qCWarning(lcMain).noquote() << "a library file outside a Library folder is not copied:" << source;
            continue;
        }
        const QString tail = source.mid(from);
        QString destination = QDir::cleanPath(setupFolder + tail);
        if (!destination.startsWith(setupRoot)) {
            qCWarning(lcMain).noquote() << "a library file that would leave the setup folder is not copied:" << source;
            continue;
        }
        QString projectSide = appendPath(project, tail);
        if (QFileInfo::exists(destination)) {
            if (!applyToAll) {
                GuardedRun<MyMessageBoxWithChkBox> box(new MyMessageBoxWithChkBox(
                    parent, displayPath(projectSide) + copyText(" already exists.\nOverwrite?"),
                    copyText("Apply to all files"), QMessageBox::Question, MyButton::Yes, MyButton::No, 0));
                bool toAll = false;
                overwrite = box.exec([&toAll](MyMessageBoxWithChkBox& asked, int) {
                    toAll = asked.checkBox()->checkState() != Qt::Unchecked;
                }) == MyButton::Yes;
                // The parent may go with the question: nothing more is copied.
                if (!box)
                    break;
                if (toAll) {
                    applyToAll = true;
                    QApplication::setOverrideCursor(Qt::WaitCursor);
                    waiting = true;
                }
            }
            const QString original = destination;
            if (!overwrite)
                destination = QDir::fromNativeSeparators(makeUniqueFileName(destination));
            if (destination != original) {
                projectSide = QFileInfo(projectSide).path() + QLatin1Char('/') + QFileInfo(destination).fileName();
                newNames.append(nativeLibraryPath(projectSide));
            }
        }
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = in.readAll();
        if (!makeDirPath(QFileInfo(destination).path()))
            continue;
        // A new file in place of the old one: a project file may be a second
        // name of the saved project's, which keeps its bytes.
        if (!replaceFileContent(destination, content))
            qCWarning(lcMain).noquote() << "a library file could not be written:" << destination;
    }
    if (waiting)
        QApplication::restoreOverrideCursor();
    return true;
}
