// The form's background: the default colour, a plain colour or a picture
// (centred, tiled or stretched), the dot grid over an edited panel, the
// image folder that keeps the form's pictures, and the library areas that
// stay in the form's top-right corner.
//
// Pictures come into the image folder only from a file the user picked or
// from this project's own image folders: a form or a clipboard text that
// names any other file gets nothing copied.

#include "WidgetMng.h"

#include "FormEditInput.h"
#include "FormSelection.h"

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

// Every grid step on offer divides the tile's side, so the dots run on
// across the seams.
constexpr int kGridTile = 600;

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
    // A form that has chosen no colour looks as the windows around it do.
    return QGuiApplication::palette().color(QPalette::Window);
}

QColor CWidgetMng::formColor() const
{
    return m_backgroundMode == 1 ? m_backgroundColor : defaultFormColor();
}

void CWidgetMng::setBackgroundFileName(const QString& name)
{
    m_backgroundImage = name;
    if (QDir::isAbsolutePath(name))
        m_pickedPicture = name;
}

// ---- image folder -----------------------------------------------------------------------------------

QStringList CWidgetMng::imageFolders() const
{
    QStringList folders;
    if (m_core && !m_core->dataFolder().isEmpty())
        folders.append(QDir::cleanPath(m_core->dataFolder() + QStringLiteral("/image")));
    const QString own = imageDirPath();
    if (!own.isEmpty() && !folders.contains(QDir::cleanPath(own)))
        folders.append(QDir::cleanPath(own));
    return folders;
}

QString CWidgetMng::importPicture(const QString& path)
{
    return importImage(path, false);
}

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
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (QString& name : names)
        name = name.toLower();
    QString name = file.fileName().toLower();
    if (names.contains(name)) {
        bool readable = false;
        if (sameContent(file.filePath(), folder + name, &readable))
            return name;
        if (!readable)
            return QString();
        const QString base = file.completeBaseName();
        const QString suffix = file.suffix();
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
    return QFile::copy(file.filePath(), folder + name) ? name : QString();
}

// ---- background -------------------------------------------------------------------------------------

void CWidgetMng::refreshBackground()
{
    applyBackground();
    for (QWidget* widget : selectedWidgets())
        FormSelection::showSelectFrame(widget, true);
}

void CWidgetMng::applyBackground()
{
    if (!m_formWidget)
        return;
    if (m_backgroundMode > 1 && !renderBackground())
        m_backgroundMode = 0;
    // The form paints its own background, in each mode.
    m_formWidget->setAutoFillBackground(false);
    QPalette palette = m_formWidget->palette();
    palette.setColor(QPalette::Window, formColor());
    m_formWidget->setPalette(palette);
    m_editInput->dropPositionLabel();
    if (m_editorType == EDITOR_CPT || m_editorType == EDITOR_CCPANEL) {
        for (QWidget* child : m_formWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->inherits("KXELibraryArea") && !child->inherits("KXESnapArea") && !child->inherits("KXEDial")
                && !child->inherits("KXEBaseSlider") && !child->inherits("QLabel"))
                continue;
            QPalette own = child->palette();
            if (m_backgroundMode <= 1) {
                own.setColor(QPalette::Window, formColor());
            } else {
                // The picture lines up with the form's.
                QBrush brush(m_backgroundPixmap);
                brush.setTransform(QTransform::fromTranslate(-child->x(), -child->y()));
                own.setBrush(QPalette::Window, brush);
            }
            child->setPalette(own);
        }
    }
    m_formWidget->update();
}

bool CWidgetMng::renderBackground()
{
    if (!m_formWidget)
        return false;
    if (QDir::isAbsolutePath(m_backgroundImage)) {
        const QString name = importImage(m_backgroundImage, m_backgroundImage == m_pickedPicture);
        if (name.isEmpty())
            return false;
        m_pickedPicture.clear();
        m_backgroundImage = name;
    }
    const QString file = imageDirPath() + m_backgroundImage;
    QPixmap picture;
    if (m_backgroundImage.isEmpty())
        return false;
    if (!QPixmapCache::find(file, &picture)) {
        if (!picture.load(file) || picture.isNull())
            return false;
        QPixmapCache::insert(file, picture);
    }
    const QSize size = m_formWidget->size();
    m_backgroundPixmap = QPixmap(size);
    m_backgroundPixmap.fill(formColor());
    QPainter painter(&m_backgroundPixmap);
    switch (m_backgroundMode) {
    case 3:
        painter.drawTiledPixmap(QRect(QPoint(0, 0), size), picture);
        break;
    case 2:
        painter.drawPixmap(size.width() / 2 - picture.width() / 2, size.height() / 2 - picture.height() / 2, picture);
        break;
    case 4:
        painter.drawPixmap(QRect(QPoint(0, 0), size), picture);
        break;
    default:
        break;
    }
    return true;
}

void CWidgetMng::paintForm(QPaintEvent* event)
{
    if (!m_core || !m_formWidget)
        return;
    if (m_backgroundMode != 0 && paintFormBackground(event))
        return;
    QPainter painter(m_formWidget);
    painter.fillRect(event->rect(), defaultFormColor());
    if (m_core->editMode() && m_editorType == EDITOR_CCPANEL)
        paintGrid(painter, event);
}

bool CWidgetMng::paintFormBackground(QPaintEvent* event)
{
    if (m_backgroundMode != 1) {
        if (m_backgroundPixmap.isNull() || m_backgroundPixmap.size() != m_formWidget->size()) {
            if (!renderBackground())
                return false;
        }
    }
    QPainter painter(m_formWidget);
    painter.fillRect(event->rect(), formColor());
    if (m_backgroundMode != 1)
        painter.drawPixmap(0, 0, m_backgroundPixmap);
    if (m_core->editMode() && m_editorType == EDITOR_CCPANEL)
        paintGrid(painter, event);
    return true;
}

void CWidgetMng::paintGrid(QPainter& painter, QPaintEvent* event)
{
    if (!m_core || !m_core->gridOn() || !m_formWidget)
        return;
    const QSize step = gridSize();
    const QColor base = formColor();
    const QString key = QStringLiteral("FormWindowGrid_%1_%2_%3").arg(step.width()).arg(step.height()).arg(base.name());
    QPixmap tile;
    if (!QPixmapCache::find(key, &tile)) {
        tile = QPixmap(kGridTile, kGridTile);
        tile.fill(Qt::transparent);
        QPainter dots(&tile);
        dots.setPen(QColor(255 - base.red(), 255 - base.green(), 255 - base.blue()));
        for (int y = 0; y < kGridTile; y += step.height()) {
            for (int x = 0; x < kGridTile; x += step.width())
                dots.drawPoint(x, y);
        }
        dots.end();
        QPixmapCache::insert(key, tile);
    }
    painter.save();
    painter.setClipRegion(event->region());
    painter.drawTiledPixmap(m_formWidget->rect(), tile);
    painter.restore();
}

// ---- library areas ----------------------------------------------------------------------------------

void CWidgetMng::shiftLibraryAreas(int dx, int)
{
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
        if (area->inherits("KXELibraryArea") && !form.contains(area->geometry()))
            area->move(form.width() - area->width() - 15, 7);
    }
}
