#pragma once
// The process-wide store of choices that widgets remember between uses of an
// editor window without putting them into the project (the meter type menu's
// meter type). Values are texts, indexed by the widget's class name and a key
// the widget builds; they are read from "file.xml" in the folder the editor
// window hands its widgets, and written back once, when the last client goes.
//
// File: root "WidgetSettings", one "class" element (attribute "name") per
// class, one "value" element (attribute "id", text the value) per key, both
// in ascending order, as Windows-1252 text without an XML declaration.
//
// A store that was never given a folder writes nothing, and a file that
// cannot be written is reported as a warning: the changes are lost either
// way, but never written to the file-system root or dropped without a word.
//
// GUI thread only.

#include <QList>
#include <QMap>
#include <QString>

class QObject;

class WidgetSettingStore {
public:
    // Creates the store on the first call; the same one until it is deleted.
    [[nodiscard]] static WidgetSettingStore* instance();
    // The live store, or null; does not create one.
    [[nodiscard]] static WidgetSettingStore* existingInstance();

    // A client is held at most once and is not owned.
    void registerClient(QObject* client);
    // When no client is left the store is deleted, which saves the file.
    static void unregisterClient(QObject* client);

    // True and nothing else for the current folder; otherwise takes the
    // folder, merges its file into the store and returns false.
    bool setFolder(const QString& folder);
    [[nodiscard]] const QString& folder() const { return m_folder; }

    // The null string when the class or the key is absent.
    [[nodiscard]] QString value(const QString& className, const QString& key) const;
    void setValue(const QString& className, const QString& key, const QString& value);

    void load();
    void save() const;

    virtual ~WidgetSettingStore();

protected:
    WidgetSettingStore() = default;

private:
    QList<QObject*> m_clients;
    QMap<QString, QMap<QString, QString>> m_settings;
    QString m_folder;
};
