// The image folder that keeps the form's pictures, the library areas that
// stay in the form's top-right corner, and what other code calls of the
// form's background (FormBackground).
//
// Pictures come into the image folder only from a file the user picked or
// from this project's own image folders: a form or a clipboard text that
// names any other file gets nothing copied.

#include "WidgetMng.h"

#include "FormBackground.h"

#include "EditorLog.h"
#include "KXEditorMngCore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>

#include <algorithm>

namespace {

// The result is false both for different files and for files that cannot be opened; `readable`
// tells the two apart. Sizes are compared first, so files of unequal length are not read.
bool sameContent(const QString& a, const QString& b, bool* readable)
{
    QFile first(a);
    QFile second(b);
    *readable = first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly);
    return *readable && first.size() == second.size() && first.readAll() == second.readAll();
}

} // namespace

QColor CWidgetMng::defaultFormColor() const
{
    return m_background->defaultFormColor();
}

void CWidgetMng::applyBackground()
{
    m_background->apply();
}

void CWidgetMng::setBackgroundKind(int kind)
{
    m_background->setKind(kind);
}

void CWidgetMng::setBackgroundColor(const QColor& color)
{
    m_background->setColor(color);
}

void CWidgetMng::setBackgroundFileName(const QString& name)
{
    m_background->setFileName(name);
}

int CWidgetMng::backgroundKind() const
{
    return m_background->kind();
}

QColor CWidgetMng::backgroundColor() const
{
    return m_background->color();
}

QString CWidgetMng::backgroundFileName() const
{
    return m_background->fileName();
}

void CWidgetMng::readBackground(const QDomElement& background)
{
    m_background->read(background);
}

// ---- image folder -----------------------------------------------------------------------------------

QStringList CWidgetMng::imageFolders() const
{
    QStringList folders;
    if (m_core && !m_core->dataFolder().isEmpty())
        folders.append(QDir::cleanPath(m_core->dataFolder() + QStringLiteral("/image")));
    const QString own = imageDirPath();
    // For a panel both paths are the project's image folder. imageDirPath ends in a slash, and
    // cleaning removes it, so the duplicate is recognised. For component editors and signal paths
    // this adds the folder of the shipped forms.
    if (!own.isEmpty() && !folders.contains(QDir::cleanPath(own)))
        folders.append(QDir::cleanPath(own));
    return folders;
}

QString CWidgetMng::importPicture(const QString& path)
{
    // The path counts as not picked by the user, so only files inside imageFolders() are taken.
    return importImage(path, false);
}

// Returns the bare file name within the image folder, or an empty string when nothing was
// imported. A picture already in that folder meets itself in the comparison below and is not
// copied.
QString CWidgetMng::importImage(const QString& path, bool pickedByUser)
{
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile())
        return QString();
    const QString folder = imageDirPath();
    if (folder.isEmpty())
        return QString();
    if (!pickedByUser) {
        if (!isInsideFolders(path, imageFolders())) {
            qCWarning(lcEditor, "A picture outside the project's image folders is refused: %s", qPrintable(path));
            return QString();
        }
    }
    // Names are compared in lower case, so "Logo.PNG" clashes with "logo.png". Hidden and system
    // files are listed too, as they also occupy a name.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (QString& name : names)
        name = name.toLower();
    QString name = file.fileName().toLower();
    if (names.contains(name)) {
        bool readable = false;
        if (sameContent(file.filePath(), folder + name, &readable))
            return name;
        // Files that cannot be compared end the import, instead of storing a possible duplicate.
        if (!readable)
            return QString();
        const QString base = file.completeBaseName();
        const QString suffix = file.suffix();
        // If "logo.png" is taken by another picture, "logo_2.png" is tried. If that exists with
        // the same content it is returned, otherwise "logo_3.png" follows, until a name is free or
        // a match is found.
        for (int n = 2;; ++n) {
            name = suffix.isEmpty() ? QStringLiteral("%1_%2").arg(base).arg(n)
                                    : QStringLiteral("%1_%2.%3").arg(base).arg(n).arg(suffix);
            if (!names.contains(name.toLower()))
                break;
            // A picture imported before under this name is not stored twice.
            const QString stored = QDir(folder).entryList({name}, QDir::Files).value(0);
            if (!stored.isEmpty() && sameContent(file.filePath(), folder + stored, &readable))
                return stored;
        }
    }
    // QFile::copy does not overwrite an existing file but fails, which gives the empty result.
    return QFile::copy(file.filePath(), folder + name) ? name : QString();
}

// ---- library areas ----------------------------------------------------------------------------------

void CWidgetMng::shiftLibraryAreas(int dx, int)
{
    // A hidden form is left alone except while it loads. The vertical shift is ignored, as the
    // areas keep to the top.
    if (dx == 0 || !m_formWidget || (m_formWidget->isHidden() && !m_loading))
        return;
    for (QWidget* area : m_formWidget->findChildren<QWidget*>()) {
        if (area->inherits("KXELibraryArea"))
            area->move(area->x() + dx, area->y());
    }
    keepLibraryAreasInside(true);
}

void CWidgetMng::keepLibraryAreasInside(bool skipWhenHidden)
{
    if (!m_formWidget || (skipWhenHidden && m_formWidget->isHidden()))
        return;
    const QRect form = m_formWidget->rect();
    for (QWidget* area : m_formWidget->findChildren<QWidget*>()) {
        // An area that is only partly outside is moved as well. In a form 800 wide, an area 200
        // wide goes to x = 585, which leaves 15 pixels at the right edge.
        if (area->inherits("KXELibraryArea") && !form.contains(area->geometry()))
            area->move(form.width() - area->width() - 15, 7);
    }
}
