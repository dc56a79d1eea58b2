#pragma once
// The core of the alert setup window: the pages' alert lists built from the
// alert list files of the "Devices" folder, the rules collected from them and
// applied to them, the "ALRT_SETUP.DAT" image of a page and its export and
// import file. The window (its form, device list and transfers) drives it.
// GUI thread.

#include "AlertSetupFile.h"
#include "KXInterfaces.h"
#include "NewAlertItems.h"

#include <QDomElement>
#include <QMap>
#include <QObject>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class AlertSetupCore : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(AlertSetupCore)

public:
    explicit AlertSetupCore(QObject* parent = nullptr);
    ~AlertSetupCore() override;

    // Takes the document's interfaces and reads its setup folder
    // (readSetupInfo); false when an interface or the folder is missing.
    bool setDocument(IUnknown* document);

    [[nodiscard]] NewAlertItems& items() { return m_items; }
    [[nodiscard]] const NewAlertItems& items() const { return m_items; }
    // The group's export file extension (the models' "alertext").
    void setExportExtension(const QString& group, const QString& extension);
    [[nodiscard]] QString exportExtension(const QString& group) const { return m_extensions.value(group); }
    [[nodiscard]] QString deviceDataFolder() const { return m_deviceDataFolder; }
    [[nodiscard]] QString exportStartFolder() const { return m_exportStartFolder; }

    // The alert list columns: titles and widths, columns 4 to 8 hidden.
    static void initAlertList(QTreeWidget* list);
    // Builds the group's items from "alert<group>.LST"; false, the list left
    // empty, when the group is no decimal number or the file cannot be read.
    bool fillAlertList(const QString& group, QTreeWidget* list);
    // Walks the items from `first` depth first into rules in file byte
    // order. A channel's path in an alert memory enters enableMap with the
    // item's state unless it is there already.
    bool collectRules(QTreeWidgetItem* first, const QStringList& memoryIds, QMap<QString, bool>& enableMap,
                      AlertRuleRecords& rules) const;
    // Applies the rules of folder/"ALRT_SETUP.DAT" to the list; false when
    // the file cannot be read.
    bool loadSetupFile(const QString& folder, QTreeWidget* list);
    static void clearModified(QTreeWidget* list);
    [[nodiscard]] static bool hasModified(QTreeWidget* list);

    // The amplifier's alert folder below the device data folder.
    [[nodiscard]] QString alertFolder(const QString& ampKey) const;
    // The page's "ALRT_SETUP.DAT" image, made through the key's alert folder.
    bool buildSetupImage(const QString& group, const QString& ampKey, QTreeWidget* list, QByteArray& image);
    void exportAlertData(const QString& group, QTreeWidget* list, QDomElement root);
    bool importAlertData(const QString& group, QTreeWidget* list, const QDomElement& setupData);
    static bool writeFile(const QString& path, const QByteArray& data);

    // "Alert Setup file (*.<extension>)".
    [[nodiscard]] QString fileFilter(const QString& group) const;
    // The export button: asks for the file, then writeExportFile.
    void exportToFile(const QString& group, QTreeWidget* list, QWidget* parent);
    // Writes the export file of the page; warns and returns false when the
    // file cannot be written.
    bool writeExportFile(const QString& path, const QString& group, QTreeWidget* list, bool withData, QWidget* parent);
    // The import button: asks before discarding edits, asks for the file,
    // then importFile; true when the file was applied.
    bool importFromFile(const QString& group, QTreeWidget* list, QWidget* parent);
    // Applies an export file to the page, warning about what it refuses.
    bool importFile(const QString& path, const QString& group, QTreeWidget* list, QWidget* parent);

private:
    void onItemChanged(QTreeWidgetItem* item, int column);
    bool readSetupInfo();
    bool addChannels(const QString& ampKey, const T_ALRT_DS_INFO& entry, QTreeWidgetItem* root, QTreeWidgetItem*& last);
    // The group's amplifier the device list shows first: the lowest device
    // ID, then amplifier number; empty for a group without amplifiers.
    [[nodiscard]] QString firstListedKey(const QString& group) const;
    void applyRule(const T_ALRT_FL_RULE_ITEM& rule, QTreeWidget* list);

    NewAlertItems m_items;
    KXComPtr<IKXEventList> m_list;
    KXComPtr<IKXClientServices> m_services;
    QString m_deviceDataFolder;
    QString m_exportStartFolder;
    QMap<QString, QString> m_extensions;
};
