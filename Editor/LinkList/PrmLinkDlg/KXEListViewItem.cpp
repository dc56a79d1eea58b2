#include "KXEListViewItem.h"

#include "EmbeddedImages.h"
#include "GuidPath.h"
#include "PrmLinkDevDesc.h"

#include <QHeaderView>
#include <QIcon>
#include <QPixmapCache>
#include <QTreeWidget>

#include <cstring>

namespace {

// The state columns and the mode word's bits.
constexpr int kColumnOn = 1;
constexpr int kColumnType = 2;
constexpr int kColumnKeepOffset = 3;
constexpr quint32 kSwitchChange = 0x80000000u;
constexpr quint32 kSwitchOn = 0x8000;
constexpr quint32 kBit2Change = 1u << 18;
constexpr quint32 kKeepOffsetChange = 1u << 16;
constexpr quint32 kAbsoluteChange = 1u << 20;
constexpr quint32 kBit2 = 0x4;
constexpr quint32 kKeepOffset = 0x1;
constexpr quint32 kAbsolute = 0x10;
constexpr int kStaysOn = 0x100;
constexpr int kStaysOff = 0x200;
constexpr int kNoAbsolute = 0x400;

struct Family {
    int index;
    const char* models[8];
};

const Family kFamilies[] = {
    {0, {"GR2x", "GR6x", "GR8x"}},
    {1, {"WOP3"}},
    {2, {"H7y", "H9y", "H6y"}},
    {3, {"LM6210Z", "LM8420Z", "LM2750Z", "LM5306Z", "LM6211Z", "LM8421Z", "LM9031Z", "LM2751Z"}},
    {4, {"DW6400", "DW3700", "DW8100", "DW2900", "DW5300"}},
    {5, {"FJ7020", "FJ7120"}},
    {6, {"QN500"}},
};

int leadingNumber(const QString& text)
{
    return text.section(QLatin1Char(':'), 0, 0).toInt();
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

KXEListViewItem::KXEListViewItem(QTreeWidget* list, const QString& text, const QString& devId, const QString& model,
                                 bool cptMode)
{
    setText(0, text);
    m_nKind = KindDevice;
    m_strDevId = devId;
    m_strAmpId = QString::fromLatin1(kxNullGuidText);
    m_bCptMode = cptMode;
    m_nModelFamily = modelFamily(model);
    finish(list, nullptr);
}

KXEListViewItem::KXEListViewItem(KXEListViewItem* parent, const QString& text, const QString& guid,
                                 const QString& model)
{
    setText(0, text);
    m_bGlobal = parent->m_bGlobal;
    m_bCptMode = parent->m_bCptMode;
    m_strDevId = QString::fromLatin1(kxNullGuidText);
    m_strAmpId = m_strDevId;
    m_nModelFamily = modelFamily(model);
    if (parent->m_nKind == KindDevice) {
        m_nKind = KindAmp;
        m_strDevId = parent->m_strDevId;
        m_nLinkId = parent->m_nLinkId;
        m_strAmpId = guid;
    } else if (parent->m_nKind == KindLink && m_bGlobal) {
        m_nKind = KindDevice;
        m_nLinkId = parent->m_nLinkId;
        m_strDevId = guid;
    }
    finish(nullptr, parent);
}

KXEListViewItem::KXEListViewItem(QTreeWidget* list, const QString& text, int kind, bool global, bool cptMode,
                                 int linkId, const QString& devId, const QString& ampId, int cptKind, int cptIndex,
                                 const QString& prmAddress, int linkIndex)
{
    m_bGlobal = global;
    m_bCptMode = cptMode;
    setFields(text, kind, linkId, devId, ampId, cptKind, cptIndex, prmAddress, linkIndex);
    finish(list, nullptr);
}

KXEListViewItem::KXEListViewItem(KXEListViewItem* parent, const QString& text, int kind, int linkId,
                                 const QString& devId, const QString& ampId, int cptKind, int cptIndex,
                                 const QString& prmAddress, int linkIndex)
{
    m_bGlobal = parent->m_bGlobal;
    m_bCptMode = parent->m_bCptMode;
    setFields(text, kind, linkId, devId, ampId, cptKind, cptIndex, prmAddress, linkIndex);
    finish(nullptr, parent);
}

KXEListViewItem::~KXEListViewItem() = default;

void KXEListViewItem::setFields(const QString& text, int kind, int linkId, const QString& devId, const QString& ampId,
                                int cptKind, int cptIndex, const QString& prmAddress, int linkIndex)
{
    setText(0, text);
    m_nKind = kind;
    m_nLinkId = linkId;
    m_strDevId = devId;
    m_strAmpId = ampId;
    m_nCptKind = cptKind;
    m_nCptIndex = cptIndex;
    m_strPrmAddress = prmAddress;
    m_nLinkIndex = linkIndex;
}

void KXEListViewItem::finish(QTreeWidget* list, KXEListViewItem* parent)
{
    updatePixmaps();
    if (parent)
        parent->addChild(this);
    else if (list)
        list->addTopLevelItem(this);
}

bool KXEListViewItem::isLinkRow() const
{
    return m_bCptMode ? m_nKind == KindParameter : m_nKind == KindLink;
}

// ---- icons ---------------------------------------------------------------------------------------------

QString KXEListViewItem::kindPixmap() const
{
    if (m_nKind == KindLink)
        return m_bGlobal ? QStringLiteral("GlobalLinkIcon.png") : QStringLiteral("LocalLinkIcon.png");
    if ((m_nKind == KindDevice || m_nKind == KindAmp) && m_nModelFamily >= 0
        && m_nModelFamily < int(kxSeriesImages.size()))
        return QString::fromLatin1(kxSeriesImages[std::size_t(m_nModelFamily)]);
    return QString();
}

QString KXEListViewItem::onPixmap(int on)
{
    if (on == 0)
        return QStringLiteral("LinkOff.png");
    if (on == 1)
        return QStringLiteral("LinkOn.png");
    return QString();
}

QString KXEListViewItem::typePixmap(int type) const
{
    if (m_bGlobal)
        return QString();
    if (type == 0 || type == 1)
        return (m_nRestrict & kNoAbsolute) ? QStringLiteral("RelativeLinkOnly.png")
                                           : QStringLiteral("RelativeLink.png");
    if (type != 2)
        return QString();
    if (!(m_nRestrict & kStaysOn))
        return QStringLiteral("AbsoluteLink.png");
    if ((m_nRestrict & kStaysOff) || m_bTwoState)
        return QStringLiteral("AbsoluteLinkOnly.png");
    return QStringLiteral("AbsoluteLink.png");
}

QString KXEListViewItem::keepOffsetPixmap(int type) const
{
    if (m_bTwoState || m_bGlobal)
        return QString();
    if (type == 0)
        return (m_nRestrict & kStaysOff) ? QStringLiteral("LinkOffOnly.png") : QStringLiteral("LinkOff.png");
    if (type == 1)
        return (m_nRestrict & kStaysOn) ? QStringLiteral("LinkOnOnly.png") : QStringLiteral("LinkOn.png");
    return QString();
}

void KXEListViewItem::showIcon(int column, const QString& name)
{
    m_iconNames[std::size_t(column)] = name;
    const QPixmap pixmap = loadPixmap(name);
    setIcon(column, pixmap.isNull() ? QIcon() : QIcon(pixmap));
}

void KXEListViewItem::updatePixmaps()
{
    const QString kind = kindPixmap();
    if (!loadPixmap(kind).isNull())
        showIcon(0, kind);
    if (!isLinkRow())
        return;
    showIcon(kColumnOn, onPixmap(m_nOn));
    showIcon(kColumnType, typePixmap(m_nType));
    showIcon(kColumnKeepOffset, keepOffsetPixmap(m_nType));
}

QString KXEListViewItem::iconName(int column) const
{
    return column >= 0 && column < int(m_iconNames.size()) ? m_iconNames[std::size_t(column)] : QString();
}

// ---- state ---------------------------------------------------------------------------------------------

void KXEListViewItem::setModeWord(quint32 word)
{
    if (word & kSwitchChange) {
        if (word & kSwitchOn) {
            setOn(1);
            m_nFlags |= kSwitchOn;
        } else {
            setOn(0);
            m_nFlags &= ~kSwitchOn;
        }
    }
    if (word & kBit2Change)
        m_nFlags = (m_nFlags & ~kBit2) | (word & kBit2);
    if (word & kKeepOffsetChange)
        m_nFlags = (m_nFlags & ~kKeepOffset) | (word & kKeepOffset);
    if (word & kAbsoluteChange)
        m_nFlags = (m_nFlags & ~kAbsolute) | (word & kAbsolute);
    // Keep offset wins over absolute: a link can be only one of them.
    if (m_nFlags & kKeepOffset)
        setType(1);
    else if (m_nFlags & kAbsolute)
        setType(2);
    else
        setType(0);
}

void KXEListViewItem::setOn(int on)
{
    if (on == m_nOn)
        return;
    m_nOn = on;
    if (isLinkRow())
        showIcon(kColumnOn, onPixmap(on));
}

void KXEListViewItem::setType(int type)
{
    // A member with one step has no offset to keep.
    if ((m_bTwoState && type == 1) || type == m_nType)
        return;
    m_nType = type;
    if (isLinkRow()) {
        showIcon(kColumnType, typePixmap(type));
        showIcon(kColumnKeepOffset, keepOffsetPixmap(type));
    }
}

void KXEListViewItem::setTwoState(bool twoState)
{
    m_bTwoState = twoState;
    if (isLinkRow())
        showIcon(kColumnKeepOffset, keepOffsetPixmap(m_nType));
}

void KXEListViewItem::setRestrictions(int bits)
{
    m_nRestrict = bits;
    updatePixmaps();
}

void KXEListViewItem::setRangeTexts(const QString& lower, const QString& upper)
{
    // The global trees have no type columns, so "Min" and "Max" come first.
    const int first = m_bGlobal ? 2 : 4;
    setText(first, lower);
    setText(first + 1, upper);
}

// ---- order ---------------------------------------------------------------------------------------------

int KXEListViewItem::compare(const QTreeWidgetItem* other, int column, bool ascending) const
{
    const auto* row = dynamic_cast<const KXEListViewItem*>(other);
    if (!row)
        return sign(text(column).localeAwareCompare(other->text(column)));
    switch (column) {
    case 0:
        // The "Parameter" row closes its siblings whichever way they sort.
        if (m_nKind == KindGroup)
            return ascending ? 1 : -1;
        if (row->m_nKind == KindGroup)
            return ascending ? -1 : 1;
        if (m_nKind == KindLink && row->m_nKind == KindLink)
            return m_bCptMode ? m_nLinkIndex - row->m_nLinkIndex : m_nLinkId - row->m_nLinkId;
        if (m_nKind == KindAmp && row->m_nKind == KindAmp)
            return leadingNumber(text(0)) - leadingNumber(row->text(0));
        break;
    case 1:
        return m_nOn - row->m_nOn;
    case 2:
    case 3:
        if (!m_bGlobal)
            return m_nType - row->m_nType;
        break;
    default:
        break;
    }
    return sign(text(column).localeAwareCompare(row->text(column)));
}

bool KXEListViewItem::operator<(const QTreeWidgetItem& other) const
{
    // The tree reverses the order for a descending sort by asking the other
    // way round, so the direction is told for the rows that stay last.
    const QTreeWidget* list = treeWidget();
    const int column = list ? qMax(0, list->sortColumn()) : 0;
    const bool ascending = !list || list->header()->sortIndicatorOrder() == Qt::AscendingOrder;
    return compare(&other, column, ascending) < 0;
}

// ---- families and images -------------------------------------------------------------------------------

int KXEListViewItem::modelFamily(const QString& model)
{
    const QByteArray name = model.toUtf8();
    for (const Family& family : kFamilies) {
        for (const char* member : family.models) {
            if (member && std::strcmp(member, name.constData()) == 0)
                return family.index;
        }
    }
    return -1;
}

QPixmap KXEListViewItem::loadPixmap(const QString& name)
{
    if (name.isEmpty())
        return QPixmap();
    QPixmap pixmap;
    if (QPixmapCache::find(name, &pixmap))
        return pixmap;
    pixmap = QPixmap::fromImage(lookupImage(name));
    if (!pixmap.isNull())
        QPixmapCache::insert(name, pixmap);
    return pixmap;
}
