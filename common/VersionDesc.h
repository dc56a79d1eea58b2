#pragma once
// Which firmware versions this release accepts, per device model. Made on the
// stack for one screening run: each model's version description is read once,
// on the first question about that model.

#include <QMap>
#include <QString>

class VersionModel;

class VersionDesc {
public:
    VersionDesc();
    virtual ~VersionDesc();
    VersionDesc(const VersionDesc&) = delete;
    VersionDesc& operator=(const VersionDesc&) = delete;

    // False for an empty model name (no model is made).
    [[nodiscard]] bool isSupported(const QString& modelName, const QString& firmwareVersion);
    // The model of that name, read on first request and kept; owned here.
    VersionModel* modelFor(const QString& modelName);

private:
    QMap<QString, VersionModel*> m_models;
};
