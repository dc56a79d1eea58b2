#pragma once
// The meta data of editor form objects: which properties of each object count
// as changed (only those are written into a form document) and, for a form,
// the display order of its widgets. One store for the whole editor server,
// used on the GUI thread only; it owns its records and none of the objects.
//
// A record is dropped when its object is destroyed, so that a new object
// created at the same address never inherits another object's marks.

#include <QList>
#include <QStringList>

class QObject;
class QWidget;

class MetaDataBase {
public:
    // Creates the object's record and marks the initially changed properties
    // of its class; nothing for null or for an object that has a record.
    static void addEntry(QObject* object);
    static void removeEntry(QObject* object);
    [[nodiscard]] static bool hasEntry(QObject* object);

    // Marks a property as changed. "alignment" and the three properties it
    // stands for ("hAlign", "vAlign", "wordwrap") mark each other.
    static void setPropertyChanged(QObject* object, const QString& property);
    [[nodiscard]] static QStringList changedProperties(QObject* object);

    static void setDisplayOrder(QObject* form, const QList<QWidget*>& widgets);
    [[nodiscard]] static QList<QWidget*> displayOrder(QObject* form);
};
