/*
 * Turns a stored picture path into a file name and back, comparing cleaned path texts without
 * looking at the disk. The default folder and the chooser are shared by the whole process and
 * unlocked.
 */
#include "PicturePath.h"

#include "EmbeddedImages.h"

#include <QDir>
#include <QFileDialog>

namespace {

QString g_defaultFolder;
std::function<QString(QWidget*, const QString&)> g_chooser;

// The cleaned folder with exactly one trailing "/".
QString folderPrefix(const QString& folder)
{
    // cleanPath drops a trailing "/" except on a root folder, hence the test before adding one.
    QString prefix = QDir::cleanPath(folder);
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    return prefix;
}

} // namespace

QString PicturePath::joined(const QString& folder, const QString& path)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + path;
    return folder + QLatin1Char('/') + path;
}

QString PicturePath::resolve(const QString& folder, const QString& stored, bool relative)
{
    if (!relative)
        return stored;
    // An absolute text must be refused before joining: "/x.png" joined to "/data/image" would
    // clean to "/data/image/x.png" and pass the prefix test.
    if (folder.isEmpty() || QDir::isAbsolutePath(stored))
        return {};
    // Cleaning comes before the comparison: in "/data/image", "a/../../x.png" becomes
    // "/data/x.png" and gives an empty result, while "a/../b.png" stays inside.
    const QString full = QDir::cleanPath(joined(folder, stored));
    return full.startsWith(folderPrefix(folder)) ? full : QString();
}

bool PicturePath::insideFolder(const QString& folder, const QString& file, QString* rest)
{
    if (folder.isEmpty() || file.isEmpty())
        return false;
    const QString prefix = folderPrefix(folder);
    const QString cleaned = QDir::cleanPath(file);
    // The size test refuses a root folder given as its own file, which would leave an empty rest.
    if (!cleaned.startsWith(prefix) || cleaned.size() == prefix.size())
        return false;
    if (rest)
        *rest = cleaned.mid(prefix.size());
    return true;
}

QString PicturePath::defaultFolder()
{
    return g_defaultFolder.isEmpty() ? imageFolderPath() : g_defaultFolder;
}

void PicturePath::setDefaultFolder(const QString& folder)
{
    g_defaultFolder = folder;
}

QString PicturePath::choose(QWidget* parent, const QString& folder)
{
    if (g_chooser)
        return g_chooser(parent, folder);
    return QFileDialog::getOpenFileName(parent, QString(), folder, QString::fromLatin1(kFilter));
}

void PicturePath::setChooser(std::function<QString(QWidget*, const QString&)> chooser)
{
    g_chooser = std::move(chooser);
}
