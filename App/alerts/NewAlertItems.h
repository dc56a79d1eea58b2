#pragma once
// What the alert setup window knows of the amplifiers: per alert group the
// amplifiers by amplifier key ("<device GUID>/<amplifier GUID>"), each with a
// copy of its record, the ids of its model's alert memories, its series and
// the alert setup password the window will send. GUI thread.

#include "KXInfo.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class AlertAmp {
public:
    AlertAmp(const tagKXAMP& record, const QString& series, const QStringList& memoryIds);

    KXAmpInfo amp;
    QStringList memoryIds;
    QString series;
    // Never logged or shown: the device takes it as the protocol asks.
    QString password;
    // True until the amplifier has accepted the stored password.
    bool passwordPending = true;
};

class AlertAmps {
public:
    AlertAmps(const QString& ampKey, const tagKXAMP& record, const QString& series, const QStringList& memoryIds);

    // Adds the amplifier unless its key is there already; true.
    bool addAmp(const QString& ampKey, const tagKXAMP& record, const QString& series, const QStringList& memoryIds);
    [[nodiscard]] AlertAmp* find(const QString& ampKey) const;

    QMap<QString, std::shared_ptr<AlertAmp>> amps;
    QString loadedKey;
    quint32 maxGpiOutputs = 0;
};

class NewAlertItems {
public:
    bool add(const QString& group, const QString& ampKey, const tagKXAMP& record, const QString& series,
             const QStringList& memoryIds);
    bool setMaxGpiOutputs(const QString& group, quint32 n);
    [[nodiscard]] quint32 maxGpiOutputs(const QString& group) const;
    void setLoadedKey(const QString& group, const QString& key);
    [[nodiscard]] QString loadedKey(const QString& group) const;
    // With a group: appends its amplifier keys in key order, false for an
    // unknown group. With the empty text: appends every group text, true.
    bool keys(const QString& group, QStringList& out) const;
    bool ampInfo(const QString& group, const QString& ampKey, KXAmpInfo& out) const;
    [[nodiscard]] QString series(const QString& group, const QString& ampKey) const;
    // True also for an amplifier that is not in the store.
    [[nodiscard]] bool passwordPending(const QString& group, const QString& ampKey) const;
    void setPassword(const QString& group, const QString& ampKey, const QString& password);
    void clearPasswordPending(const QString& group, const QString& ampKey);
    bool memoryIds(const QString& group, const QString& ampKey, QStringList& out) const;
    bool password(const QString& group, const QString& ampKey, QString& out) const;

private:
    [[nodiscard]] AlertAmp* find(const QString& group, const QString& ampKey) const;

    QMap<QString, std::shared_ptr<AlertAmps>> m_groups;
};
