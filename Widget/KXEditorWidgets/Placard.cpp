/*
 * Shows one picture picked by the current values. A several-address name is handed to an inner
 * multi-address control, which then takes the value texts in place of the base class. A value
 * change only posts an event; customEvent later builds the file name, loads the picture and
 * repaints. initWidget does the same at once, so the first picture does not wait for a change.
 */
#include "Placard.h"

#include "PicturePath.h"
#include "WidgetsLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QRegularExpression>

namespace {

// Parts of a folder or name that lead elsewhere; "\" counts as a separator
// since forms may come from systems that use it.
bool leavesFolder(const QString& path)
{
    // Whole parts are compared, so "a/../b" is caught while "a..b" passes as an ordinary name.
    const QStringList parts = path.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return parts.contains(QStringLiteral(".."));
}

bool isPlainName(const QString& name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QLatin1String("..")
           && name != QLatin1String(".");
}

} // namespace

KXEBasePlacard::KXEBasePlacard(QWidget* parent, const char* name) : KXERangeControlWidget(parent, name)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

KXEBasePlacard::~KXEBasePlacard() = default;

void KXEBasePlacard::setNamedAddress(const QString& addr)
{
    KXERangeControlWidget::setNamedAddress(addr);
    if (!addr.contains(QLatin1Char('/')))
        return;
    // Made at the first name with a "/" and reused for later ones. Its presence is what sends
    // values and the file name down the several-address way.
    if (!m_multiControl)
        m_multiControl = std::make_unique<KXEMultiAddressControl>(this);
    m_multiControl->setNamedAddress(addr);
}

void KXEBasePlacard::setPrmInfoList(const QStringList& list)
{
    if (m_multiControl)
        m_multiControl->setPrmInfoList(list);
}

void KXEBasePlacard::setValueStr(const QStringList& list)
{
    if (m_multiControl)
        m_multiControl->setValueStr(list);
    else
        KXERangeControlWidget::setValueStr(list);
}

void KXEBasePlacard::setPixFolderPath(const QString& path)
{
    m_pixFolderPath = path;
}

void KXEBasePlacard::currentValueChanged(const QString&)
{
    // The event must come from the heap, since Qt's queue owns it and deletes it after delivery.
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(kReloadEvent)));
}

void KXEBasePlacard::customEvent(QEvent* e)
{
    if (e->type() != QEvent::Type(kReloadEvent)) {
        KXERangeControlWidget::customEvent(e);
        return;
    }
    loadParameterPixmap();
    update();
}

void KXEBasePlacard::initWidget()
{
    KXERangeControlWidget::initWidget();
    loadParameterPixmap();
    update();
}

QString KXEBasePlacard::pixmapFile(const QString& imageDir, const QString& name) const
{
    // The leading backslash is tested apart because isAbsolutePath need not count it as absolute
    // on each platform.
    if (QDir::isAbsolutePath(m_pixFolderPath) || m_pixFolderPath.startsWith(QLatin1Char('\\'))
        || leavesFolder(m_pixFolderPath) || !isPlainName(name))
        return {};
    return PicturePath::resolve(imageDir, QStringLiteral("%1/%2.png").arg(m_pixFolderPath, name), true);
}

void KXEBasePlacard::loadParameterPixmap()
{
    QString dir;
    // The answer comes back through the reference, so it is there on the next line only if the
    // connected slot runs directly. Without a slot dir stays empty.
    emit getImageDir(dir);
    if (dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    QString name;
    if (m_multiControl) {
        QStringList texts;
        for (int i = 0; i < m_multiControl->addressList().size(); ++i)
            if (const CustomRangeControl* c = m_multiControl->rangeControlAt(i))
                // The device's text of the value ("On"), where it sent one.
                texts << (c->valueText().isEmpty() ? c->valueString() : c->valueText());
        // Two addresses with the texts "On" and "3" give "On_3"; an address without a range
        // control adds no part.
        name = texts.join(QLatin1Char('_'));
    } else {
        name = QString::number(value());
    }
    // For the debug line only. The picture is loaded from file, which has passed the checks in
    // pixmapFile.
    const QString path = QStringLiteral("%1/%2/%3.png").arg(dir, m_pixFolderPath, name);
    const QString file = pixmapFile(dir, name);
    const QPixmap loaded = file.isEmpty() ? QPixmap() : QPixmap(file);
    // m_picture is replaced only by a picture that loaded, so a failed load leaves the last good
    // one on screen.
    if (!loaded.isNull()) {
        m_picture = loaded;
        return;
    }
    qCDebug(lcWidgets).noquote() << QStringLiteral("[???]Not Found...[%1]%2::loadParameterPixmap() %3")
                                        .arg(objectName(), QLatin1String(metaObject()->className()), path);
}

void KXEBasePlacard::drawControl(QPainter* p)
{
    if (p && !m_picture.isNull())
        p->drawPixmap(0, 0, m_picture);
}

KXEPlacard::KXEPlacard(QWidget* parent, const char* name) : KXEBasePlacard(parent, name) {}

KXEPlacard::~KXEPlacard() = default;
