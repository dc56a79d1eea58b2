#pragma once
// One amplifier of a device in the tree window's project model: a private copy
// of its document record, its channel labels keyed 1..n and the two bytes the
// tree views turn into icons.
//
// GUI thread only. Owned by its CTreeDevice.

#include "KXInfo.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class CTreeAmp {
public:
    explicit CTreeAmp(const tagKXAMP& amp);
    ~CTreeAmp();
    CTreeAmp(const CTreeAmp&) = delete;
    CTreeAmp& operator=(const CTreeAmp&) = delete;

    // Replaces the held record by a copy of amp.
    void setInfo(const tagKXAMP& amp);
    // The held record; null only when it could not be allocated.
    [[nodiscard]] KXAmpInfo* info() const { return m_info.get(); }

    // Channels counted from 0: the label goes under index + 1 (16-bit).
    void setNameAt(quint16 index, const QString& text);
    // The 1-based key itself.
    void setNameOf(quint16 key, const QString& text);
    // The label under the 1-based key; empty when there is none.
    [[nodiscard]] QString nameOf(quint16 key) const;
    [[nodiscard]] const QMap<quint16, QString>& names() const { return m_names; }

    // For an amp with labels: <device>/<amp>/0 to l1 and <device>/<amp>/<key>
    // for every label key, ascending, to l2. Nothing for an amp without labels.
    bool collectPaths(const QString& device, QStringList& l1, QStringList& l2) const;

    // 1 while another amp of the device shares this amp's non-zero number.
    [[nodiscard]] quint8 numberClash() const { return m_numberClash; }
    void setNumberClash(quint8 value) { m_numberClash = value; }
    // Set by a log record; the views clear it once it was looked at.
    [[nodiscard]] quint8 logMark() const { return m_logMark; }
    void setLogMark(quint8 value) { m_logMark = value; }

private:
    std::unique_ptr<KXAmpInfo> m_info;
    QMap<quint16, QString> m_names;
    quint8 m_numberClash = 0;
    quint8 m_logMark = 0;
};
