#pragma once
// The scene list file "SCN_LST.DAT" of one unit: built from the document's
// scenes and the unit's local preset files, read from the device, compared
// file by file, and merged into the document when the device is the source.
//
// File keys name a preset file on both sides: the item kind in decimal, "/"
// and the item name ("1/{GUID}", "3/name"). GUI thread only.

#include <KXData.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

class CCreateSceneTable {
public:
    static constexpr int kRecordLength = 180;
    static constexpr int kFixedLength = 204;

    CCreateSceneTable(const QString& unitModel, const QString& deviceKey, const QString& unitKey, quint32 sceneCount);
    virtual ~CCreateSceneTable();
    Q_DISABLE_COPY_MOVE(CCreateSceneTable)

    // Builds the image from the document and the preset files below folder;
    // false (previous image kept) when a document list cannot be read.
    bool createTable(const QString& folder);
    // A task-memory copy of the image; the caller frees it with CoTaskMemFree.
    bool getTableData(int* size, void** data) const;
    // Appends the image's digest as 32 upper-case hex digits; true and
    // nothing appended when there is no image.
    bool getTableMd5(QString& text) const;
    // Reads the device's scene list file; false on any format error, the
    // device side then stays as it was.
    bool readTable(const void* data, int size);
    void getChangedFiles(QStringList& list) const;
    void getNewFiles(QStringList& list) const;
    void getRemovedFiles(QStringList& list) const;
    // Brings the document's scenes in line with the device's table and
    // collects filesToRead. True when every document call succeeded.
    bool updateScenes();
    // Puts the document's scenes of the unit back as they were when the
    // table was created: scenes brought in go, the project's own come back
    // with their presets. True when every document call succeeded.
    bool restoreScenes();

    [[nodiscard]] const QByteArray& image() const { return m_image; }
    [[nodiscard]] const QMap<QString, QString>& pcDigests() const { return m_pcDigests; }
    [[nodiscard]] const QMap<QString, QString>& devDigests() const { return m_devDigests; }
    [[nodiscard]] const QList<std::shared_ptr<KXScnInfo>>& devScenes() const { return m_devScenes; }
    [[nodiscard]] const QStringList& filesToRead() const { return m_filesToRead; }
    // The file keys of the project's scenes, by scene number.
    [[nodiscard]] const QMap<quint32, QStringList>& pcSceneFiles() const { return m_pcSceneFiles; }

private:
    [[nodiscard]] QString unitPath() const;
    [[nodiscard]] QString scenePath(const GUID& scene) const;
    bool buildRecord(quint32 slot, char* record, const QString& folder);
    bool updateFromDevice(const tagKXSCN& pc, const tagKXSCN& dev);
    bool dropScene(const tagKXSCN& pc);
    bool takeScene(const tagKXSCN& dev, const QStringList& keys);
    void collectChangedFiles(const QStringList& keys);
    [[nodiscard]] const tagKXSCN* firstPcScene(quint32 number) const;
    [[nodiscard]] const tagKXSCN* firstDevScene(quint32 number) const;

    QString m_unitModel;
    QString m_deviceKey;
    QString m_unitKey;
    quint32 m_sceneCount;
    QByteArray m_image;
    KXScnData m_pcScenes;
    QMap<QString, QString> m_pcDigests;
    QMap<quint32, QStringList> m_pcSceneFiles;
    QList<std::shared_ptr<KXScnInfo>> m_devScenes;
    QMap<QString, QString> m_devDigests;
    QMap<quint32, QStringList> m_devSceneFiles;
    QStringList m_filesToRead;
};
