#include "NewAlertItems.h"

AlertAmp::AlertAmp(const tagKXAMP& record, const QString& series, const QStringList& memoryIds)
    : amp(record), memoryIds(memoryIds), series(series)
{
}

AlertAmps::AlertAmps(const QString& ampKey, const tagKXAMP& record, const QString& series, const QStringList& memoryIds)
{
    addAmp(ampKey, record, series, memoryIds);
}

bool AlertAmps::addAmp(const QString& ampKey, const tagKXAMP& record, const QString& series,
                       const QStringList& memoryIds)
{
    if (!amps.contains(ampKey))
        amps.insert(ampKey, std::make_shared<AlertAmp>(record, series, memoryIds));
    return true;
}

AlertAmp* AlertAmps::find(const QString& ampKey) const
{
    const auto it = amps.constFind(ampKey);
    return it == amps.cend() ? nullptr : it->get();
}

bool NewAlertItems::add(const QString& group, const QString& ampKey, const tagKXAMP& record, const QString& series,
                        const QStringList& memoryIds)
{
    const auto it = m_groups.constFind(group);
    if (it == m_groups.cend()) {
        m_groups.insert(group, std::make_shared<AlertAmps>(ampKey, record, series, memoryIds));
        return true;
    }
    return (*it)->addAmp(ampKey, record, series, memoryIds);
}

bool NewAlertItems::setMaxGpiOutputs(const QString& group, quint32 n)
{
    const auto it = m_groups.constFind(group);
    if (it == m_groups.cend())
        return false;
    (*it)->maxGpiOutputs = qMax((*it)->maxGpiOutputs, n);
    return true;
}

quint32 NewAlertItems::maxGpiOutputs(const QString& group) const
{
    const auto it = m_groups.constFind(group);
    return it == m_groups.cend() ? 0 : (*it)->maxGpiOutputs;
}

void NewAlertItems::setLoadedKey(const QString& group, const QString& key)
{
    const auto it = m_groups.constFind(group);
    if (it != m_groups.cend())
        (*it)->loadedKey = key;
}

QString NewAlertItems::loadedKey(const QString& group) const
{
    const auto it = m_groups.constFind(group);
    return it == m_groups.cend() ? QString() : (*it)->loadedKey;
}

bool NewAlertItems::keys(const QString& group, QStringList& out) const
{
    if (group.isEmpty()) {
        out.append(m_groups.keys());
        return true;
    }
    const auto it = m_groups.constFind(group);
    if (it == m_groups.cend())
        return false;
    out.append((*it)->amps.keys());
    return true;
}

AlertAmp* NewAlertItems::find(const QString& group, const QString& ampKey) const
{
    const auto it = m_groups.constFind(group);
    return it == m_groups.cend() ? nullptr : (*it)->find(ampKey);
}

bool NewAlertItems::ampInfo(const QString& group, const QString& ampKey, KXAmpInfo& out) const
{
    const AlertAmp* amp = find(group, ampKey);
    if (!amp)
        return false;
    freeAmpRecord(out.record());
    return copyAmpRecord(amp->amp.record(), out.record());
}

QString NewAlertItems::series(const QString& group, const QString& ampKey) const
{
    const AlertAmp* amp = find(group, ampKey);
    return amp ? amp->series : QString();
}

bool NewAlertItems::passwordPending(const QString& group, const QString& ampKey) const
{
    const AlertAmp* amp = find(group, ampKey);
    return amp ? amp->passwordPending : true;
}

void NewAlertItems::setPassword(const QString& group, const QString& ampKey, const QString& password)
{
    if (AlertAmp* amp = find(group, ampKey)) {
        amp->password = password;
        amp->passwordPending = true;
    }
}

void NewAlertItems::clearPasswordPending(const QString& group, const QString& ampKey)
{
    if (AlertAmp* amp = find(group, ampKey))
        amp->passwordPending = false;
}

bool NewAlertItems::memoryIds(const QString& group, const QString& ampKey, QStringList& out) const
{
    const AlertAmp* amp = find(group, ampKey);
    if (!amp)
        return false;
    out.append(amp->memoryIds);
    return true;
}

bool NewAlertItems::password(const QString& group, const QString& ampKey, QString& out) const
{
    const AlertAmp* amp = find(group, ampKey);
    if (!amp)
        return false;
    out = amp->password;
    return true;
}
