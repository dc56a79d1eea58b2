#pragma once
// Writes a changed device ID, device label or amplifier label into the
// device. The manager has already stored the new values in the unit's
// identity; the request carries the old ones. When the device refuses a
// write, its own value is read back and put into the identity and the
// document; when it refuses the read-back too, the old value is put back
// into both, so that neither keeps a value the device never took.
//
// States: 0 idle or finished; 1 ID written, 2 ID read back; 3 device label
// written, 4 read back; 5 amplifier label written, 6 read back. ID and
// label of one device are written in that order in one sequence.

#include "DevSeqSetup.h"

#include <DevExistInfo.h>

class DevSeqSetDevAmp final : public DevSeqSteps<DevSeqSetDevAmp> {
public:
    using DevSeqSteps::DevSeqSteps;

    [[nodiscard]] static int eventOf(int kind, int code);
    [[nodiscard]] static const Table& table();

protected:
    // The notification of the request, under the unit's path.
    [[nodiscard]] QString resultPath() const override;
    [[nodiscard]] GUID resultGuid() const override;

private:
    friend class DevSeqSteps<DevSeqSetDevAmp>;
    enum State { Idle, IdWritten, IdRead, LabelWritten, LabelRead, AmpWritten, AmpRead };
    enum class Field { Id, Label, AmpLabel };

    void start(DevSeqData* data);
    void idWritten(DevSeqData* data);
    void idRead(DevSeqData* data);
    void labelWritten(DevSeqData* data);
    void labelRead(DevSeqData* data);
    void ampWritten(DevSeqData* data);
    void ampRead(DevSeqData* data);

    // Writes the stored value of the field, or with readBack reads it; the
    // sequence fails when the command cannot be built or sent.
    void sendField(Field field, bool readBack, State next);
    // After the ID step: the label when it changed, else the result.
    void afterId(bool succeeded);
    // The device's own ID or label into the identity and the document
    // record; false when the record could not be read or written.
    bool storeDevice(Field field, const QString& value);
    [[nodiscard]] DevExistInfo* stored() const;

    DevExistInfo m_old;
    GUID m_type{};
    QString m_key;
};
