/*
 * Paths come in from the property, the file chooser or the dialog, are kept as m_pixFilePath plus
 * m_relativePath, and end in openPixFile, which resolves and shows them. Questions about mode,
 * folder and editor type go out as signals with a reference argument, so the value set before the
 * emission stands when no slot answers. The link mark is a separate widget beside this one:
 * event() passes it the picture's events and the destructor removes it. Code that emits
 * prepareProperty or runs a chooser or dialog checks afterwards that the picture still exists.
 */
#include "UserPicture.h"

#include "BitmapText.h"
#include "LinkMarker.h"
#include "PicturePath.h"
#include "PropertyDialogRegistry.h"
#include "ResizeMarkerGroup.h"
#include "UserPictureProperty.h"
#include "WidgetsLog.h"

#include <QDir>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

KXEUserPicture::KXEUserPicture(QWidget* parent, const char* name) : QLabel(parent)
{
    setObjectName(QString::fromLatin1(name));
    setAlignment(Qt::AlignCenter);
    setScaledContents(true);
    setMaximumSize(2000, 2000);
}

KXEUserPicture::~KXEUserPicture()
{
    // The mark is a child of this widget's parent, so Qt would not delete it together with the
    // picture. If the parent has already deleted it, the QPointer is null and the delete does
    // nothing.
    delete m_linkMarker.data();
}

// ---- the picture file ---------------------------------------------------------------------------------

QString KXEUserPicture::imageFolder()
{
    // A handed folder ends the search, and the host is not asked. openProperty differs: it asks
    // the host even then.
    if (!m_imageDir.isEmpty())
        return m_imageDir;
    QString folder;
    emit getImageDir(folder);
    return folder.isEmpty() ? PicturePath::defaultFolder() : folder;
}

QString KXEUserPicture::fullPath(const QString& path, bool relative)
{
    // An absolute path needs no folder, so the host is not asked for one.
    const QString folder = relative ? imageFolder() : QString();
    const QString full = PicturePath::resolve(folder, path, relative);
    if (full.isEmpty())
        qCInfo(lcWidgets).noquote()
            << QStringLiteral("%1: the picture \"%2\" lies outside the image folder \"%3\" and is not read")
                   .arg(objectName(), path, folder);
    return full;
}

void KXEUserPicture::openPixFile(const QString& path, bool resize)
{
    // An empty path leaves the pixmap on show as it is.
    if (path.isEmpty())
        return;
    const QString full = fullPath(path, m_relativePath);
    QPixmap picture;
    // A rejected path skips the load and leaves picture null, so it takes the same branch below as
    // an unreadable file.
    if (!full.isEmpty())
        picture.load(full);
    if (!picture.isNull()) {
        setScaledContents(m_pixStretch);
    } else {
        setScaledContents(false);
        picture = loadCachedPixmap(QStringLiteral("NoPict.png"));
        // chooseFile asks for a resize; without this line the control would shrink or grow to the
        // size of the substitute picture.
        resize = false;
    }
    if (picture.isNull())
        return;
    // The position is kept and only the size changes: a 640 x 480 picture at (10, 20) gives (10,
    // 20, 640, 480). Qt holds the size within the widget's limits, so under the constructor's
    // maximum a 3000 x 1500 picture gives 2000 x 1500.
    if (resize)
        setGeometry(QRect(pos(), picture.size()));
    setPixmap(picture);
}

void KXEUserPicture::setPixFilePath(const QString path)
{
    if (path.isEmpty()) {
        // A form loader writes what the form stores; only the editor asks
        // the user (in edit mode, or placing a new picture with its folder).
        if (askEditMode() || !m_imageDir.isEmpty())
            chooseFile();
        return;
    }
    // The same path is not read again, even if the file on disk has changed; setImageDir is the
    // call that reloads it.
    if (path == m_pixFilePath)
        return;
    // Must be set before openPixFile, which reads the member and does not look at the form of the
    // path.
    m_relativePath = QDir::isRelativePath(path);
    m_pixFilePath = path;
    openPixFile(path, false);
}

void KXEUserPicture::chooseFile()
{
    // Asked once, so that the chooser starts from the same folder the chosen file is later
    // measured against.
    const QString folder = imageFolder();
    const QPointer<KXEUserPicture> self(this);
    emit prepareProperty();
    // A slot of prepareProperty may delete the picture, and the next line passes this on as the
    // chooser's parent.
    if (!self)
        return;
    const QString chosen = PicturePath::choose(this, folder);
    // The chooser's loop may have closed the window.
    if (!self || chosen.isEmpty())
        return;
    QString rest;
    // With the folder /pics, /pics/a/logo.png is stored as a/logo.png and relative, while
    // /other/logo.png stays whole and absolute. The members are set directly, not through
    // setPixFilePath, so choosing the current file again still reloads it and resizes the control.
    m_relativePath = PicturePath::insideFolder(folder, chosen, &rest);
    m_pixFilePath = m_relativePath ? rest : chosen;
    openPixFile(m_pixFilePath, true);
}

void KXEUserPicture::setImageDir(const QString& dir)
{
    // The folder may arrive after the path: a path already stored is loaded again here, against
    // the new folder.
    m_imageDir = dir;
    if (m_pixFilePath.isEmpty())
        return;
    m_relativePath = QDir::isRelativePath(m_pixFilePath);
    openPixFile(m_pixFilePath, false);
}

void KXEUserPicture::setPixStretch(const bool stretch)
{
    if (stretch == m_pixStretch)
        return;
    m_pixStretch = stretch;
    const bool relative = QDir::isRelativePath(m_pixFilePath);
    const QString full = m_pixFilePath.isEmpty() ? QString() : fullPath(m_pixFilePath, relative);
    // The file is read again only to learn whether the real picture or the substitute is on show,
    // as the substitute stays unscaled. m_pixStretch keeps the wish either way, and openPixFile
    // applies it at the next load that succeeds.
    setScaledContents(!full.isEmpty() && !QPixmap(full).isNull() && stretch);
}

// ---- selection and the host ---------------------------------------------------------------------------

void KXEUserPicture::setDrawSelectFrame(const bool draw)
{
    if (draw == m_drawSelectFrame)
        return;
    m_drawSelectFrame = draw;
    // Type 0, which is also the result when no host answers, gets no resize markers; its selection
    // shows only in the frame paintEvent draws.
    if (getEditorType() != 0) {
        if (draw)
            addResizeMarker(this);
        else
            removeResizeMarker(this);
    }
    update();
}

int KXEUserPicture::getEditorType()
{
    int type = -1;
    // The int argument selects the signal of the same name, not this function. -1 marks "no
    // answer", so a host that really answers -1 is treated as silent.
    emit getEditorType(type);
    if (type == -1) {
        qCDebug(lcWidgets).noquote()
            << QStringLiteral("failure : %1::getEditorType()\n").arg(QLatin1String(metaObject()->className()));
        return 0;
    }
    return type;
}

bool KXEUserPicture::askEditMode()
{
    bool editMode = false;
    emit isEditMode(editMode);
    return editMode;
}

void KXEUserPicture::paintEvent(QPaintEvent* e)
{
    QLabel::paintEvent(e);
    if (!m_drawSelectFrame || !askEditMode())
        return;
    // The signal is emitted directly, starting from 1: an unanswered question gives a dotted frame
    // and no debug text at each repaint, whereas getEditorType() would return 0 and make it solid.
    int type = 1;
    emit getEditorType(type);
    QPainter p(this);
    // Width 0 is a cosmetic pen, one pixel at any scale. In a 100 x 50 control the rectangle is
    // given as 99 x 49, so its lines fall on the last column and row, not outside them.
    p.setPen(QPen(QColor(255, 0, 128), 0, type == 0 ? Qt::SolidLine : Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // The old toolkit's rectangle of the whole control.
    p.drawRect(0, 0, width() - 1, height() - 1);
}

// Compares the exact class names, so an object of a derived class does not match a plain one. A
// null widget yields false.
void KXEUserPicture::widgetCategory(const QWidget* w, int, bool* result)
{
    if (result)
        *result = w && qstrcmp(w->metaObject()->className(), metaObject()->className()) == 0;
}

void KXEUserPicture::setPropertyStatus(const bool status)
{
    // The property works as a command: true opens the dialog, false does nothing, and reading it
    // gives true at any time.
    if (status)
        openProperty();
}

void KXEUserPicture::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (m_drawSelectFrame && askEditMode())
        openProperty();
    else
        QLabel::mouseDoubleClickEvent(e);
}

void KXEUserPicture::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emitLinkCompEditor();
}

// ---- the link -----------------------------------------------------------------------------------------

void KXEUserPicture::emitLinkCompEditor()
{
    // Reached from a left release on the picture and from a click on the mark, so the conditions
    // for both stand here. One of the two identifiers is enough to open the editor.
    if (askEditMode() || !m_linkComponentEditor)
        return;
    if (m_linkComponentID.isEmpty() && m_subID.isEmpty())
        return;
    emit openLinkEditor(m_linkComponentID, m_subID);
}

void KXEUserPicture::placeLinkMarker()
{
    if (m_linkMarker)
        m_linkMarker->followOwner(this, m_showLinkMarker);
}

void KXEUserPicture::setLinkComponentEditor(bool on)
{
    if (on == m_linkComponentEditor)
        return;
    m_linkComponentEditor = on;
    if (!on) {
        delete m_linkMarker.data();
        m_linkMarker = nullptr;
        return;
    }
    if (m_linkMarker)
        return;
    // Created as a sibling of the picture, under the same parent.
    m_linkMarker = new KXELinkMarker(parentWidget(), objectName().toLatin1().constData());
    placeLinkMarker();
    connect(m_linkMarker, &KXELinkMarker::clicked, this, &KXEUserPicture::emitLinkCompEditor);
    connect(m_linkMarker, &QObject::destroyed, this, &KXEUserPicture::destroyedLinkMarker);
    connect(m_linkMarker, &KXELinkMarker::reparentSignal, this, &KXEUserPicture::linkMarkerUnder);
}

void KXEUserPicture::setShowLinkMarker(bool show)
{
    if (show == m_showLinkMarker)
        return;
    m_showLinkMarker = show;
    // isHidden() tells whether the picture itself is hidden; isVisible() would also be false while
    // its parent window is not yet shown, and the mark would then stay off.
    if (m_linkMarker)
        m_linkMarker->setVisible(show && !isHidden());
}

void KXEUserPicture::destroyedLinkMarker()
{
    m_linkMarker = nullptr;
}

void KXEUserPicture::linkMarkerUnder()
{
    if (m_linkMarker)
        m_linkMarker->raise();
}

void KXEUserPicture::setLinkComponentID(const QString& id)
{
    if (id != m_linkComponentID)
        m_linkComponentID = id;
}

void KXEUserPicture::setSubID(const QString& id)
{
    m_subID = id;
}

bool KXEUserPicture::event(QEvent* e)
{
    // The mark is told before QLabel handles the event, and nothing it does keeps the event from
    // the label.
    if (m_linkMarker)
        m_linkMarker->ownerEvent(this, e, m_showLinkMarker);
    return QLabel::event(e);
}

// ---- the property dialog ------------------------------------------------------------------------------

void KXEUserPicture::openProperty()
{
    if (!m_drawSelectFrame)
        return;
    QDialog* made = PropertyDialogRegistry::create(QStringLiteral("KXEUserPictureProperty"), this);
    auto* dialog = qobject_cast<KXEUserPictureProperty*>(made);
    // Covers both a registry that returned null and a dialog of another class; deleting null is
    // harmless.
    if (!dialog) {
        delete made;
        return;
    }
    GuardedRun<KXEUserPictureProperty> run(dialog);
    connect(dialog, &KXEUserPictureProperty::getCptList, this, &KXEUserPicture::getCptList);

    // The dialog's folder: the handed one as the host's preset, the default
    // only when neither gives one.
    QString folder = m_imageDir;
    emit getImageDir(folder);
    dialog->setImageDir(folder.isEmpty() ? PicturePath::defaultFolder() : folder);
    if (m_relativePath)
        dialog->setRelativePath(true);

    PropertyMap map;
    map.insert(QStringLiteral("pixFilePath"), {m_pixFilePath, false});
    map.insert(QStringLiteral("width"), {width(), false});
    map.insert(QStringLiteral("height"), {height(), false});
    map.insert(QStringLiteral("pixStretch"), {m_pixStretch, false});
    map.insert(QStringLiteral("link"), {m_linkComponentEditor, false});
    map.insert(QStringLiteral("linkCptID"), {m_linkComponentID, false});
    // The map holds only the identifier, so the name to show is looked up in the host's list. With
    // 8 texts the loop tests indexes 0 and 4; with 6 it tests only 0, because 4 + 3 lies past the
    // end. Without a match no "linkCptName" is added.
    if (!m_linkComponentID.isEmpty()) {
        QStringList list;
        emit getCptList(1, list);
        // Four texts per component: identifier first, display name fourth.
        for (qsizetype i = 0; i + 3 < list.size(); i += 4) {
            if (list.at(i) == m_linkComponentID) {
                map.insert(QStringLiteral("linkCptName"), {list.at(i + 3), false});
                break;
            }
        }
    }
    dialog->setProperty(&map);
    const QPointer<KXEUserPicture> self(this);
    emit prepareProperty();
    if (!self || !run)
        return;
    bool relative = false;
    // The callback copies the flag out of the dialog, because it is needed after exec has
    // returned.
    const int result = run.exec([&relative](KXEUserPictureProperty& d, int) { relative = d.isRelativePath(); },
                                propertyDialogRunner());
    // Accepted means the dialog, and this picture, its parent, still exist.
    if (result != QDialog::Accepted)
        return;

    QStringList changed;
    // Stretching comes before the path, so that a newly loaded picture is shown with the new
    // setting.
    if (const PropertyValue* e = takeChangedEntry(map, "pixStretch", &changed))
        setPixStretch(e->value.toBool());
    if (const PropertyValue& e = map[QStringLiteral("pixFilePath")]; e.changed) {
        m_relativePath = relative;
        const QString path = e.value.toString();
        // An empty path must not reach setPixFilePath, which would open the file chooser in edit
        // mode.
        if (!path.isEmpty()) {
            setPixFilePath(path);
            changed << QStringLiteral("pixFilePath");
        }
    }
    // The size comes from the dialog's numbers alone, since setPixFilePath loads without resizing.
    if (applySizeEntries(this, map))
        changed << QStringLiteral("size");
    // The map's key differs from the property's name here, so the name is added to the list by
    // hand.
    if (const PropertyValue* e = takeChangedEntry(map, "link", nullptr)) {
        setLinkComponentEditor(e->value.toBool());
        changed << QStringLiteral("linkComponentEditor");
    }
    if (const PropertyValue* e = takeChangedEntry(map, "linkCptID", nullptr)) {
        setLinkComponentID(e->value.toString());
        changed << QStringLiteral("linkComponentID");
    }
    if (!changed.isEmpty())
        emit propertiesChanged(changed);
}
