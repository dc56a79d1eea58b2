#pragma once
// The scene-link items that wait for their scene. While an amplifier is
// online a stored scene reaches the document later, under a new GUID; a
// link item inserted meanwhile names the scene the device had. The root
// tells this object of every online store and of every link-item insert
// whose amplifier is online, and of every scene insert: the waiting item is
// then inserted with the new scene's GUID and announced once.
//
// Neither map is saved. Not thread-safe: called by the root inside the
// document's update transaction.

#include "ComBase.h"
#include "DocItem.h"
#include "KXInterfaces.h"
#include "KXRecords.h"

#include <QMap>
#include <QString>

class SLinkMaps {
public:
    // `host` is the document object, `devices` the device collection and
    // `areas` the area collection; none owned.
    SLinkMaps(IUnknown* host, DocItem* devices, DocItem* areas);
    ~SLinkMaps();
    SLinkMaps(const SLinkMaps&) = delete;
    SLinkMaps& operator=(const SLinkMaps&) = delete;

    // An online store of `scene` at "<device>/<amplifier>/...": its number now
    // names that scene GUID.
    void recordSceneNumber(const QString& storePath, const tagKXSCN& scene);
    // True when the scene the item names exists at "<device>/<amplifier>";
    // otherwise the item path waits for it and the answer is false.
    bool checkSceneOfItem(const QString& ampPath, const QString& itemPath, const tagKXSLINK_ITEM& item);
    // A scene was inserted at "<device>/<amplifier>/...": the item that waited
    // for the scene stored under its number is inserted, naming this scene.
    void onSceneInserted(const QString& insertPath, const tagKXSCN& scene);

    [[nodiscard]] const QMap<QString, QString>& pending() const { return m_pending; }
    [[nodiscard]] const QMap<QString, QString>& storedNumbers() const { return m_storedNumbers; }

private:
    IUnknown* m_host;
    DocItem* m_devices;
    DocItem* m_areas;
    KXComPtr<IKXClientServices> m_clientServices;
    QMap<QString, QString> m_pending;
    QMap<QString, QString> m_storedNumbers;
};
