#include "MetaDataBase.h"

#include "FormsLog.h"
#include "UiWriter.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace {

struct MetaDataBaseRecord {
    QStringList changedProperties;
    QList<QPointer<QWidget>> displayOrder;
    QMetaObject::Connection destroyed;
};

using RecordTable = QHash<const QObject*, std::shared_ptr<MetaDataBaseRecord>>;

RecordTable*& tablePointer()
{
    static RecordTable* table = nullptr;
    return table;
}

RecordTable& table()
{
    RecordTable*& records = tablePointer();
    if (!records) {
        static RecordTable store;
        store.reserve(1481);
        records = &store;
    }
    return *records;
}

MetaDataBaseRecord* findRecord(QObject* object)
{
    RecordTable* records = tablePointer();
    if (!records || !object)
        return nullptr;
    const auto it = records->constFind(object);
    return it == records->constEnd() ? nullptr : it->get();
}

MetaDataBaseRecord* recordOrWarn(QObject* object)
{
    MetaDataBaseRecord* record = findRecord(object);
    if (!record) {
        qCWarning(lcEditorForms, "No entry for %p (%s, %s) found in MetaDataBase", static_cast<void*>(object),
                  object ? qPrintable(object->objectName()) : "", object ? object->metaObject()->className() : "");
    }
    return record;
}

// Set while one marking call marks the rest of the alignment group, so that
// the group never cascades.
bool groupUpdate = false;

void appendChanged(MetaDataBaseRecord* record, const QString& property)
{
    if (!record->changedProperties.contains(property))
        record->changedProperties.append(property);
}

} // namespace

void MetaDataBase::addEntry(QObject* object)
{
    if (!object || findRecord(object))
        return;
    auto record = std::make_shared<MetaDataBaseRecord>();
    const QObject* key = object;
    record->destroyed = QObject::connect(object, &QObject::destroyed, [key]() { table().remove(key); });
    table().insert(key, record);
    markInitialChangedProperties(object);
}

void MetaDataBase::removeEntry(QObject* object)
{
    MetaDataBaseRecord* record = findRecord(object);
    if (!record)
        return;
    QObject::disconnect(record->destroyed);
    table().remove(object);
}

bool MetaDataBase::hasEntry(QObject* object)
{
    return findRecord(object) != nullptr;
}

void MetaDataBase::setPropertyChanged(QObject* object, const QString& property)
{
    MetaDataBaseRecord* record = recordOrWarn(object);
    if (!record)
        return;
    appendChanged(record, property);
    if (groupUpdate)
        return;
    static const QStringList alignmentParts = {QStringLiteral("hAlign"), QStringLiteral("vAlign"),
                                               QStringLiteral("wordwrap")};
    if (alignmentParts.contains(property)) {
        groupUpdate = true;
        setPropertyChanged(object, QStringLiteral("alignment"));
        groupUpdate = false;
    } else if (property == QLatin1String("alignment")) {
        groupUpdate = true;
        for (const QString& part : alignmentParts)
            setPropertyChanged(object, part);
        groupUpdate = false;
    }
}

QStringList MetaDataBase::changedProperties(QObject* object)
{
    const MetaDataBaseRecord* record = recordOrWarn(object);
    return record ? record->changedProperties : QStringList();
}

void MetaDataBase::setDisplayOrder(QObject* form, const QList<QWidget*>& widgets)
{
    MetaDataBaseRecord* record = recordOrWarn(form);
    if (!record)
        return;
    record->displayOrder.clear();
    for (QWidget* widget : widgets)
        record->displayOrder.append(widget);
}

QList<QWidget*> MetaDataBase::displayOrder(QObject* form)
{
    QList<QWidget*> widgets;
    if (const MetaDataBaseRecord* record = recordOrWarn(form)) {
        for (const QPointer<QWidget>& widget : record->displayOrder) {
            if (widget)
                widgets.append(widget);
        }
    }
    return widgets;
}
