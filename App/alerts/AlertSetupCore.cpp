/*
 * Builds the alert rows of a group from its list file, turns their states into rule records and
 * puts loaded rules back on them. The hidden columns filled by fillAlertList carry id, kind, path
 * and channel, so walkLevel and applyRule work from the row texts alone. Rules leave through
 * collectRules in file byte order and come back through loadSetupFile, which finds a row by id and
 * sub-index. Edits reach onItemChanged, connected by fillAlertList, and end as a mark in the
 * Modified column that hasModified and clearModified read.
 */
#include "AlertSetupCore.h"

#include "ChunkFile.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MyAlertCheckItem.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstring>
#include <utility>

namespace {

// The fields of an alert list record as the window reads them (Part of the
// file class: the record keeps the file's offsets, whatever their names).
struct AlertEntry {
    quint32 alertId;
    int defaultType;
    int defaultFault;
    int kind;
    QString name;
    int memory;
    quint32 component;
    QString element;
    QString parameter;
};

// The memory, component and both parameter texts count only when value92 is nonzero. Otherwise
// they stay 0 and empty, whatever bytes the record holds there.
AlertEntry alertEntry(const T_ALRT_DS_INFO& r)
{
    AlertEntry e{r.alertNo, r.value10, r.value12, r.kind, readFixedText(r.text1, int(sizeof r.text1)), 0, 0, {}, {}};
    if (r.value92 != 0) {
        e.memory = r.value94;
        e.component = r.value96;
        e.element = readFixedText(r.text100, int(sizeof r.text100));
        e.parameter = readFixedText(r.text124, int(sizeof r.text124));
    }
    return e;
}

// Only a plain decimal number names a list file: the group comes from a
// device description, and anything else could lead out of the folder.
bool isAlertGroupText(const QString& group)
{
    // The loop below would let an empty text through, and the file name would then carry no
    // number.
    if (group.isEmpty())
        return false;
    for (const QChar c : group) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Gives a row the alert's defaults with its id and kind, which walkLevel and applyRule later read
// back from the columns. Path and Channel are left to the caller, and Modified stays empty.
void setPlainColumns(QTreeWidgetItem* item, const AlertEntry& e)
{
    item->setText(AlertColumn::Type, alertTypeText(e.defaultType));
    item->setText(AlertColumn::GpiOut, QStringLiteral("---"));
    item->setText(AlertColumn::FaultOut, faultOutText(e.defaultFault));
    item->setText(AlertColumn::AlertId, QString::number(e.alertId));
    item->setText(AlertColumn::Kind, QString::number(e.kind));
}

// These kinds take their sub-index from the Channel column, counted from 0.
bool isChannelKind(int kind)
{
    return kind == 1 || kind == 2;
}

// These kinds take their sub-index from the Path column, counted from 1.
bool isLevelKind(int kind)
{
    return kind == 5 || kind == 6;
}

// The first index is the kind less 5, so isLevelKind must hold before use: kind 6 with index 3
// gives "Mute", stored as sub-index 4.
const char* const levelNames[2][4] = {{"LOW", "MID", "HIGH", "VHIGH"}, {"0dB", "-1dB", "-2dB", "Mute"}};

QTreeWidgetItem* childOf(QTreeWidgetItem* parent, QTreeWidget* list, int i)
{
    return parent ? parent->child(i) : list->topLevelItem(i);
}

int childCountOf(QTreeWidgetItem* parent, QTreeWidget* list)
{
    return parent ? parent->childCount() : list->topLevelItemCount();
}

// Starts at `first` and goes on through its later siblings; earlier ones are not visited. A row
// with children only leads to them and makes no rule of its own, so a level alert gives up to four
// rules with the same id and sub-indexes 1 to 4.
void walkLevel(QTreeWidgetItem* first, const QStringList& memoryIds, QMap<QString, bool>& enableMap,
               AlertRuleRecords& rules)
{
    QTreeWidgetItem* parent = first->parent();
    QTreeWidget* list = first->treeWidget();
    const int count = childCountOf(parent, list);
    for (int i = parent ? parent->indexOfChild(first) : list->indexOfTopLevelItem(first); i < count; ++i) {
        QTreeWidgetItem* item = childOf(parent, list, i);
        if (item->childCount() > 0) {
            walkLevel(item->child(0), memoryIds, enableMap, rules);
            continue;
        }
        const bool on = item->checkState(0) == Qt::Checked;
        const int kind = item->text(AlertColumn::Kind).toInt();
        const QString path = item->text(AlertColumn::Path);
        // Comes before the type and fault check, so a channel without a usable type still reports
        // its state. The first path section is the memory: "0/5/2/3/0/7" is taken when memoryIds
        // holds "0".
        if (isChannelKind(kind) && memoryIds.contains(path.section(u'/', 0, 0)) && !enableMap.contains(path))
            enableMap.insert(path, on);
        const int type = alertTypeValue(item->text(AlertColumn::Type));
        const int fault = faultOutValue(item->text(AlertColumn::FaultOut));
        // An item without a type or fault output (a rule read with type 0
        // leaves one) is left out alone; the items after it still count.
        if (type == 0 || fault < 0)
            continue;
        // Other kinds keep 0. A channel parent that got no children has an empty Channel text,
        // which toInt also turns into 0.
        int subIndex = 0;
        if (isChannelKind(kind))
            subIndex = item->text(AlertColumn::Channel).toInt();
        else if (isLevelKind(kind))
            subIndex = path.toInt();
        auto rule = std::make_shared<T_ALRT_FL_RULE_ITEM>();
        std::memset(rule.get(), 0, sizeof *rule);
        // Numbers are stored in file order, not the host's: id 258 becomes the bytes 00 00 01 02,
        // which a little-endian machine would read as 33619968. applyRule takes its fields as
        // plain numbers, so a record made here does not fit there as it is.
        putBigEndian32(reinterpret_cast<char*>(&rule->alertId), item->text(AlertColumn::AlertId).toUInt());
        reinterpret_cast<quint8*>(&rule->enabled)[0] = on ? 1 : 0;
        putBigEndian16(reinterpret_cast<char*>(&rule->alertType), quint16(type));
        putBigEndian16(reinterpret_cast<char*>(&rule->kind), quint16(kind));
        putBigEndian16(reinterpret_cast<char*>(&rule->subIndex), quint16(subIndex));
        putBigEndian16(reinterpret_cast<char*>(&rule->faultOutput), quint16(fault));
        const AlertGpiFlags flags = gpiOutFlags(item->text(AlertColumn::GpiOut));
        std::memcpy(rule->gpiFlags, flags.data(), flags.size());
        rules.append(rule);
    }
}

// The first hit in depth-first order wins. Rows of one channel or level alert share an id, so for
// those the result is only a way in to the siblings, from which applyRule picks by sub-index.
QTreeWidgetItem* findByAlertId(QTreeWidget* list, const QString& id)
{
    for (QTreeWidgetItemIterator it(list); *it; ++it) {
        if ((*it)->text(AlertColumn::AlertId) == id)
            return *it;
    }
    return nullptr;
}

} // namespace

AlertSetupCore::AlertSetupCore(QObject* parent) : QObject(parent) {}

AlertSetupCore::~AlertSetupCore() = default;

// The first nonempty extension given for a group stays; later calls for that group change nothing.
void AlertSetupCore::setExportExtension(const QString& group, const QString& extension)
{
    if (!extension.isEmpty() && !m_extensions.contains(group))
        m_extensions.insert(group, extension);
}

void AlertSetupCore::initAlertList(QTreeWidget* list)
{
    list->setColumnCount(AlertColumn::Count);
    list->setHeaderLabels({QStringLiteral("Alert"), QStringLiteral("Type"), QStringLiteral("GPI Out"),
                           QStringLiteral("Fault Out"), QString(), QString(), QString(), QString(), QString()});
    const int widths[] = {220, 70, 55, 70};
    for (int c = 0; c < 4; ++c)
        list->setColumnWidth(c, widths[c]);
    for (int c = AlertColumn::AlertId; c < AlertColumn::Count; ++c)
        list->setColumnHidden(c, true);
    list->setSortingEnabled(false);
    list->header()->setStretchLastSection(true);
}

bool AlertSetupCore::fillAlertList(const QString& group, QTreeWidget* list)
{
    list->clear();
    // The list can be filled again and again; the unique connection keeps noteChange from running
    // twice per change after a second fill.
    connect(list, &QTreeWidget::itemChanged, this, &AlertSetupCore::onItemChanged, Qt::UniqueConnection);
    if (!isAlertGroupText(group))
        return false;
    AlertDataSetRecords records;
    if (!AlertSetupFile().loadDataSets(devicesDirPath() + QStringLiteral("/alert") + group + QStringLiteral(".LST"),
                                       records))
        return false;
    // A file without records is a valid empty page. It has no root row, so collectRules is then
    // given a null first item.
    if (records.isEmpty())
        return true;
    // Building is no edit: nothing gets marked meanwhile.
    const QSignalBlocker quiet(list);
    auto* root = new MyAlertCheckItem(list, QStringLiteral("All alert parameter"), MyAlertCheckItem::Type::TriState);
    root->setExpanded(true);
    QTreeWidgetItem* last = nullptr;
    // A channel alert's channels are those of one amplifier of the group.
    // The group's keys come in identifier order, which differs from project
    // to project; in a group of several models that would change the page
    // from one opening to the next. The amplifier the device list shows
    // first is the same every time, and the one it selects on opening.
    const QString channelKey = firstListedKey(group);
    for (const auto& record : std::as_const(records)) {
        const AlertEntry e = alertEntry(*record);
        if (isChannelKind(e.kind)) {
            // addChannels moves `last` on when it adds a row. If the elements cannot be read, this
            // alert gets no row and the next one follows the previous.
            if (!channelKey.isEmpty())
                addChannels(channelKey, *record, root, last);
            continue;
        }
        if (isLevelKind(e.kind)) {
            auto* parent = new MyAlertCheckItem(root, last, e.name, MyAlertCheckItem::Type::TriState);
            parent->setExpanded(true);
            QTreeWidgetItem* previous = nullptr;
            for (int i = 0; i < 4; ++i) {
                auto* child = new MyAlertCheckItem(parent, previous, QString::fromLatin1(levelNames[e.kind - 5][i]),
                                                   MyAlertCheckItem::Type::TriState);
                setPlainColumns(child, e);
                child->setText(AlertColumn::Path, QString::number(i + 1));
                previous = child;
            }
            last = parent;
            continue;
        }
        auto* item = new MyAlertCheckItem(root, last, e.name, MyAlertCheckItem::Type::CheckBox);
        setPlainColumns(item, e);
        last = item;
    }
    list->scrollToItem(root);
    return true;
}

// Compares device number first, then amplifier number: of (3,1), (1,5) and (1,4) the key with
// (1,4) is returned. A key counts as unreadable when either of its two records cannot be fetched.
QString AlertSetupCore::firstListedKey(const QString& group) const
{
    QStringList keys;
    m_items.keys(group, keys);
    QString first;
    // Unreadable numbers sort last; equal ones keep the identifier order.
    std::pair<quint32, quint32> lowest{~0u, ~0u};
    for (const QString& key : std::as_const(keys)) {
        KXDevInfo device;
        KXStrInfo devicePath(firstPathPart(key));
        KXAmpInfo amp;
        const bool known = getDocRecord(m_list.get(), &DocGuid::Device, devicePath.record(), device.record())
                           && m_items.ampInfo(group, key, amp);
        const std::pair<quint32, quint32> number =
            known ? std::pair<quint32, quint32>{device.record()->no, amp.record()->no} : std::pair{~0u, ~0u};
        // An unreadable pair is not less than the equal starting value, so the empty test is what
        // lets a group of unreadable keys still get its first one.
        if (first.isEmpty() || number < lowest) {
            first = key;
            lowest = number;
        }
    }
    return first;
}

// Adds a parent row for the alert and below it the channels of the elements that bear the alert's
// element name. On false nothing was added and `last` is unchanged.
bool AlertSetupCore::addChannels(const QString& ampKey, const T_ALRT_DS_INFO& record, QTreeWidgetItem* root,
                                 QTreeWidgetItem*& last)
{
    const AlertEntry e = alertEntry(record);
    KXElmData elements;
    KXStrInfo cptPath(QStringLiteral("%1/%2/%3").arg(ampKey).arg(e.memory).arg(e.component));
    if (!getDocRecords(m_list.get(), &DocGuid::Element, cptPath.record(), elements.list()))
        return false;
    auto* parent = new MyAlertCheckItem(root, last, e.name, MyAlertCheckItem::Type::TriState);
    parent->setExpanded(true);
    last = parent;
    QTreeWidgetItem* previous = nullptr;
    KXStrInfo memPath(QStringLiteral("%1/%2").arg(ampKey).arg(e.memory));
    for (ULONG i = 0; i < elements.count(); ++i) {
        const tagKXELM& element = elements.items()[i];
        if (wideToString(element.name) != e.element)
            continue;
        const QString elementPath = QStringLiteral("%1/%2/%3").arg(e.memory).arg(element.word0).arg(element.elm);
        // The lookup goes by example: component, element and the parameter's name as value 6 are
        // filled in, and the parameter's number is then read from id.prm. An element where this
        // fails adds no channels, but the search goes on.
        KXPrmInfo query;
        query.record()->id.cpt = WORD(element.word0);
        query.record()->id.elm = element.elm;
        KXPRM_VAL& name = query.record()->vals[6];
        name.type = KXPrmType::Text;
        name.value.str = toWideString(e.parameter);
        if (!getDocRecord(m_list.get(), &DocGuid::ComponentSummary, memPath.record(), query.record()))
            continue;
        const WORD parameter = query.record()->id.prm;
        // Offset 6 of the element record counts the channels, offset 8 the rows.
        const int channels = element.rows;
        const int rows = element.cols;
        for (int row = 0; row < rows; ++row) {
            for (int channel = 0; channel < channels; ++channel) {
                auto* child = new MyAlertCheckItem(parent, previous, alertChannelName(e.kind, channel),
                                                   MyAlertCheckItem::Type::TriState);
                child->setExpanded(true);
                setPlainColumns(child, e);
                // Memory 0, component 5, element 2, channel 3, row 0 and parameter 7 give
                // "0/5/2/3/0/7". The stored channel counts from 0, while the same row shows "CH 4"
                // for kind 1 or "CH D" for kind 2.
                child->setText(AlertColumn::Path,
                               QStringLiteral("%1/%2/%3/%4").arg(elementPath).arg(channel).arg(row).arg(parameter));
                child->setText(AlertColumn::Channel, QString::number(channel));
                previous = child;
            }
        }
    }
    // Without children the parent itself has to stand for the alert, so it gets the id and
    // defaults and can yield a rule. With children it stays without an id, and findByAlertId lands
    // on a child.
    if (parent->childCount() == 0)
        setPlainColumns(parent, e);
    return true;
}

// Appends to `rules` and `enableMap` without clearing them. A null `first`, as from an empty list,
// adds nothing and still counts as success.
bool AlertSetupCore::collectRules(QTreeWidgetItem* first, const QStringList& memoryIds, QMap<QString, bool>& enableMap,
                                  AlertRuleRecords& rules) const
{
    if (first)
        walkLevel(first, memoryIds, enableMap, rules);
    return true;
}

// Changes only rows that a rule in the file names; other rows keep what they show.
bool AlertSetupCore::loadSetupFile(const QString& folder, QTreeWidget* list)
{
    AlertRuleRecords rules;
    AlertSetupFile file;
    if (!file.load(folder, rules))
        return false;
    for (const auto& rule : std::as_const(rules))
        applyRule(*rule, list);
    return true;
}

void AlertSetupCore::applyRule(const T_ALRT_FL_RULE_ITEM& rule, QTreeWidget* list)
{
    const QString id = QString::number(rule.alertId);
    QTreeWidgetItem* item = findByAlertId(list, id);
    if (!item)
        return;
    const int kind = item->text(AlertColumn::Kind).toInt();
    // The id led to some row of the alert; now the sibling with the rule's sub-index is wanted. A
    // level search needs no id, since the children of that parent belong to one alert. A channel
    // search does, because a childless channel parent sits among other alerts under the root.
    if (isChannelKind(kind) || isLevelKind(kind)) {
        QTreeWidgetItem* parent = item->parent();
        item = nullptr;
        for (int i = 0; i < childCountOf(parent, list) && !item; ++i) {
            QTreeWidgetItem* child = childOf(parent, list, i);
            // A channel parent without children has no channel column: it
            // stands for sub-index 0.
            const bool match = isChannelKind(kind) ? child->text(AlertColumn::AlertId) == id
                                                         && child->text(AlertColumn::Channel).toInt() == rule.subIndex
                                                   : child->text(AlertColumn::Path).toInt() == rule.subIndex;
            if (match)
                item = child;
        }
        if (!item)
            return;
    }
    item->setCheckState(0, rule.enabled != 0 ? Qt::Checked : Qt::Unchecked);
    item->setText(AlertColumn::Type, alertTypeText(rule.alertType));
    item->setText(AlertColumn::FaultOut, faultOutText(rule.faultOutput));
    AlertGpiFlags flags;
    std::memcpy(flags.data(), rule.gpiFlags, flags.size());
    item->setText(AlertColumn::GpiOut, gpiOutText(flags));
    // Has to come last: the lines above can raise itemChanged, which noteChange answers with the
    // mark "1", and a loaded value is no edit.
    item->setText(AlertColumn::Modified, QStringLiteral("0"));
}

// Rows that were not edited may have an empty mark, which hasModified treats like "0".
void AlertSetupCore::clearModified(QTreeWidget* list)
{
    for (QTreeWidgetItemIterator it(list); *it; ++it) {
        if ((*it)->text(AlertColumn::Modified) == QLatin1String("1"))
            (*it)->setText(AlertColumn::Modified, QStringLiteral("0"));
    }
}

bool AlertSetupCore::hasModified(QTreeWidget* list)
{
    for (QTreeWidgetItemIterator it(list); *it; ++it) {
        if ((*it)->text(AlertColumn::Modified) == QLatin1String("1"))
            return true;
    }
    return false;
}

void AlertSetupCore::onItemChanged(QTreeWidgetItem* item, int column)
{
    if (auto* alertItem = dynamic_cast<MyAlertCheckItem*>(item))
        alertItem->noteChange(column);
}
