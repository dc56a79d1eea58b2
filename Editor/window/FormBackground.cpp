/*
 * Draws an editor form's background and gives the controls that show it through them a matching
 * palette. apply() settles the kind and the palettes, and calls render() for a picture. render()
 * composes the picture into a pixmap of the form's size, which paint() then only copies to the
 * screen. The kind, colour, picture name and that pixmap are shared state, so after changing one
 * of the first three, apply() or refresh() must run for the palettes and the pixmap to follow. The
 * dot grid is drawn last, over whatever background was painted.
 */
#include "FormBackground.h"

#include "EditorLog.h"
#include "FolderFunctions.h"
#include "FormEditInput.h"
#include "KXEditorMngCore.h"
#include "FormSelection.h"
#include "WidgetMng.h"

#include <QDir>
#include <QDomElement>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>

namespace {

// Every grid step on offer divides the tile's side, so the dots run on
// across the seams.
constexpr int kGridTile = 600;

} // namespace

FormBackground::FormBackground(CWidgetMng& window) : m_window(window) {}

QColor FormBackground::defaultFormColor() const
{
    // A form that has chosen no colour looks as the windows around it do.
    return QGuiApplication::palette().color(QPalette::Window);
}

QColor FormBackground::formColor() const
{
    // The picture kinds also take the default colour here. It fills what a picture leaves
    // uncovered and decides the colour of the grid dots.
    return m_backgroundMode == 1 ? m_backgroundColor : defaultFormColor();
}

void FormBackground::setFileName(const QString& name)
{
    // An absolute path is noted twice. render() compares the two to tell importImage() that this
    // very picture was picked by the user and did not come from elsewhere.
    m_backgroundImage = name;
    if (QDir::isAbsolutePath(name))
        m_pickedPicture = name;
}

void FormBackground::refresh()
{
    apply();
    for (QWidget* widget : m_window.selectedWidgets())
        FormSelection::showSelectFrame(widget, true);
}

void FormBackground::apply()
{
    QWidget* const form = m_window.formWidget();
    if (!form)
        return;
    // A picture that cannot be rendered turns the kind into 0 for good, so kind() reports the
    // default colour from then on. This must come before formColor() is read for the palettes
    // below.
    if (m_backgroundMode > 1 && !render())
        m_backgroundMode = 0;
    // The form paints its own background, in each mode.
    form->setAutoFillBackground(false);
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, formColor());
    form->setPalette(palette);
    m_window.editInput().dropPositionLabel();
    if (m_window.editorKind() == EDITOR_CPT || m_window.editorKind() == EDITOR_CCPANEL) {
        // Only direct children are visited, because the brush offset below uses the child's
        // position, which is relative to its parent and so must be relative to the form.
        for (QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->inherits("KXELibraryArea") && !child->inherits("KXESnapArea") && !child->inherits("KXEDial")
                && !child->inherits("KXEBaseSlider") && !child->inherits("QLabel"))
                continue;
            QPalette own = child->palette();
            if (m_backgroundMode <= 1) {
                own.setColor(QPalette::Window, formColor());
            } else {
                // The picture lines up with the form's.
                QBrush brush(m_backgroundPixmap);
                // A brush starts at the child's own corner, so it is shifted back by the child's
                // position. For a child at (40, 30) the shift is (-40, -30), and its pixel (0, 0)
                // shows pixel (40, 30) of the form's pixmap.
                brush.setTransform(QTransform::fromTranslate(-child->x(), -child->y()));
                own.setBrush(QPalette::Window, brush);
            }
            child->setPalette(own);
        }
    }
    form->update();
}

// Returns false, with the earlier pixmap kept, when there is no form or no picture name, or when
// the import or the loading fails.
bool FormBackground::render()
{
    QWidget* const form = m_window.formWidget();
    if (!form)
        return false;
    if (QDir::isAbsolutePath(m_backgroundImage)) {
        const QString name = m_window.importImage(m_backgroundImage, m_backgroundImage == m_pickedPicture);
        if (name.isEmpty())
            return false;
        // The pick is used up by one import. The name is now relative to the image folder, so
        // later renderings skip this branch and load the imported copy.
        m_pickedPicture.clear();
        m_backgroundImage = name;
    }
    const QString file = m_window.imageDirPath() + m_backgroundImage;
    QPixmap picture;
    if (m_backgroundImage.isEmpty())
        return false;
    // The full path is the cache key. A cached picture is used without reading the file again.
    if (!QPixmapCache::find(file, &picture)) {
        if (!picture.load(file) || picture.isNull())
            return false;
        QPixmapCache::insert(file, picture);
    }
    const QSize size = form->size();
    m_backgroundPixmap = QPixmap(size);
    // The fill comes first, because a centred picture may be smaller than the form and any picture
    // may have transparent parts.
    m_backgroundPixmap.fill(formColor());
    QPainter painter(&m_backgroundPixmap);
    switch (m_backgroundMode) {
    case 3:
        painter.drawTiledPixmap(QRect(QPoint(0, 0), size), picture);
        break;
    case 2:
        // On a form 400 wide, a picture 100 wide starts at 200 - 50 = 150. One 600 wide starts at
        // 200 - 300 = -100 and is cropped on both sides.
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

void FormBackground::paint(QPaintEvent* event)
{
    QWidget* const form = m_window.formWidget();
    CKXEditorMngCore* const core = m_window.core();
    if (!core || !form)
        return;
    // When the picture cannot be drawn, paintBackground() returns false before painting anything,
    // and the default colour below takes its place.
    if (m_backgroundMode != 0 && paintBackground(event))
        return;
    QPainter painter(form);
    painter.fillRect(event->rect(), defaultFormColor());
    if (core->editMode() && m_window.editorKind() == EDITOR_CCPANEL)
        paintGrid(painter, event);
}

// Needs a form and a core, which paint() has checked.
bool FormBackground::paintBackground(QPaintEvent* event)
{
    QWidget* const form = m_window.formWidget();
    CKXEditorMngCore* const core = m_window.core();
    if (m_backgroundMode != 1) {
        // A form resized since the last rendering gets a new pixmap here. Only the size is
        // compared, so a changed picture or kind is not noticed at this point; apply() renders
        // those.
        if (m_backgroundPixmap.isNull() || m_backgroundPixmap.size() != form->size()) {
            if (!render())
                return false;
        }
    }
    QPainter painter(form);
    painter.fillRect(event->rect(), formColor());
    if (m_backgroundMode != 1)
        painter.drawPixmap(0, 0, m_backgroundPixmap);
    if (core->editMode() && m_window.editorKind() == EDITOR_CCPANEL)
        paintGrid(painter, event);
    return true;
}

void FormBackground::paintGrid(QPainter& painter, QPaintEvent* event)
{
    QWidget* const form = m_window.formWidget();
    CKXEditorMngCore* const core = m_window.core();
    if (!core || !core->gridOn() || !form)
        return;
    const QSize step = m_window.gridSize();
    const QColor base = formColor();
    // The step and the form colour are part of the key, so changing either one draws a new tile
    // instead of reusing dots of the wrong spacing or contrast.
    const QString key = QStringLiteral("FormWindowGrid_%1_%2_%3").arg(step.width()).arg(step.height()).arg(base.name());
    QPixmap tile;
    if (!QPixmapCache::find(key, &tile)) {
        tile = QPixmap(kGridTile, kGridTile);
        tile.fill(Qt::transparent);
        QPainter dots(&tile);
        // The dots take the inverse of the form colour: (240, 240, 240) gives (15, 15, 15).
        dots.setPen(QColor(255 - base.red(), 255 - base.green(), 255 - base.blue()));
        // Both steps must be above zero, or these loops would not end.
        for (int y = 0; y < kGridTile; y += step.height()) {
            for (int x = 0; x < kGridTile; x += step.width())
                dots.drawPoint(x, y);
        }
        dots.end();
        QPixmapCache::insert(key, tile);
    }
    // The painter belongs to the caller, so the clip set here is undone before returning.
    painter.save();
    painter.setClipRegion(event->region());
    painter.drawTiledPixmap(form->rect(), tile);
    painter.restore();
}

void FormBackground::read(const QDomElement& background)
{
    QWidget* const form = m_window.formWidget();
    for (QDomElement child = background.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString text = child.text();
        if (child.tagName() == QLatin1String("type")) {
            // Text that is no number gives 0, the default colour.
            m_backgroundMode = text.toInt();
        } else if (child.tagName() == QLatin1String("color")) {
            m_backgroundColor = QColor(text);
            // The elements are taken in document order, so the palette changes here only if the
            // kind is already 1 when the colour is reached. apply() sets the palette whatever the
            // order.
            if (form && m_backgroundMode == 1) {
                QPalette palette = form->palette();
                palette.setColor(QPalette::Window, m_backgroundColor);
                form->setPalette(palette);
            }
        } else if (child.tagName() == QLatin1String("filename")) {
            // A form names its picture inside the image folder; a path could
            // make the next draw copy any file into the project.
            if (text.isEmpty() || isPlainFileName(text))
                m_backgroundImage = text;
            else
                qCWarning(lcEditor, "A form's background picture that is no plain file name is refused: %s",
                          qPrintable(text));
        }
    }
}
