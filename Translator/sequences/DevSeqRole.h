#pragma once
// Sending the project's roles to one device: the role list "g:\ROLE_LST.DAT",
// then each unit's role parameter files (every unit's "AMPCTRL" file first,
// then the "AMPSGPR" files), then one (0x00, 0x05) command per file sent,
// back to back, which makes the unit take the new role data. Everything is
// read and built at the start, before anything is sent.
//
// States: 0 idle or finished, 1 waiting for the role list's answer, 2 for
// an AMPCTRL file's, 3 for an AMPSGPR file's, 4 for the units' answers.

#include "DevSeqSteps.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

class DevSeqSetRole final : public DevSeqSteps<DevSeqSetRole> {
public:
    DevSeqSetRole(DeviceManager* owner, const GUID& requestGuid);
    ~DevSeqSetRole() override;

    [[nodiscard]] int eventOf(int kind, int code) const;
    static const Table& table();

    // The device's role parameter file of a unit's memory (1 "AMPCTRL", 3
    // "AMPSGPR"); empty for any other memory.
    [[nodiscard]] static QString roleFileName(const QString& unit, const QString& memory);

protected:
    [[nodiscard]] QString resultPath() const override;
    [[nodiscard]] GUID resultGuid() const override;

private:
    friend class DevSeqSteps<DevSeqSetRole>;
    void start(DevSeqData* data);
    void roleListWritten(DevSeqData* data);
    void roleFileWritten(DevSeqData* data);
    void unitAnswered(DevSeqData* data);

    [[nodiscard]] bool prepare(DevSeqData* data);
    [[nodiscard]] bool prepareUnit(const QString& unit, const QString& dataFolder);
    // The write of one device file; not tested, since a write that did not
    // leave ends with its time-out answer.
    void writeFile(const QString& name, int waitState);
    void nextFile();
    void sendFinalCommands();
    // A written file's answer: false (the sequence failed) unless it holds
    // at least three parameters and a status that is not negative.
    [[nodiscard]] bool writeAnswered(DevSeqData* data, bool& typed);

    QMap<QString, QByteArray> m_files;
    QStringList m_units;
    QStringList m_controlUnits;
    QStringList m_groupUnits;
    QStringList m_pendingUnits;
};
