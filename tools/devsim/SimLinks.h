#pragma once
// The parameter links a simulated device keeps per unit, changed by the link
// commands of group 0x01 (C-links 0x18, 0x19, 0x1A; L-links 0x10, 0x11,
// 0x12) and shown in the unit's link file "CURRENT:\%04X\CURRENT.LNK", which
// is rewritten after every change. Each list is checked as strictly as a
// device reads it: its length, every type, the words fixed at 0, the values
// that go together; a change of a link or item the unit does not have is
// refused too.

#include "SimFiles.h"
#include "SimWire.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>

class SimLinks {
public:
    // Whether (class, sub-class) is a link command.
    [[nodiscard]] static bool handles(quint16 commandClass, quint16 subClass);

    // The answer to one block of a link request (status 0, or 0x80000000
    // with each reason added to deviations after origin); the unit's link
    // file in files follows every change. An empty block changes nothing.
    SimBlock answer(quint16 command, quint16 subClass, const SimBlock& block, const QString& origin,
                    QStringList& deviations, SimFiles& files);

    // The device's own rendering of a unit's links.
    [[nodiscard]] QByteArray linkFile(quint16 unit) const;

private:
    struct Setting {
        int onOff = -1; // -1: never set
        int mode = -1;
    };
    struct CLink {
        QList<quint32> components;
        Setting setting;
    };
    struct LLink {
        QList<QByteArray> items; // 16-byte parameter addresses as sent
        Setting setting;
    };
    struct Unit {
        QMap<quint32, CLink> cLinks;
        QMap<quint32, LLink> lLinks;
    };

    // Empty when accepted, else why not.
    QString apply(quint16 subClass, const SimBlock& block);
    QString cLink(const SimBlock& block, bool withComponent);
    QString setCLink(const SimBlock& block);
    QString lLink(const SimBlock& block);
    QString lLinkItem(const SimBlock& block);
    QString setLLink(const SimBlock& block);

    QMap<quint16, Unit> m_units;
};
