#pragma once
// The schedule of one amplifier (or of a device without amplifiers) as the
// device runs it, "SCD_SETUP.DAT": one chunk "_SCD_SETUP_" of 96-byte records.
// Each event gives a main record, a command that sets the target's power
// switch to 0 (Standby) or 1 (Power On) and a time pattern saying when; a
// repeating event's main record is followed by one record per exception, the
// same command with a pattern saying when it does not run. The device receives
// the file unchanged.
//
// One object serves one write or one read; GUI thread (it reads the document).

#include "ChunkBuilder.h"

#include <KXData.h>
#include <KXInterfaces.h>

#include <QByteArray>
#include <QString>

constexpr int kScheduleRecordSize = 96;
constexpr int kSchedulePatternSize = 10;

class EventScheduleFile {
public:
    // For reading: no document.
    EventScheduleFile();
    // For writing the schedule of the amplifier (the null GUID for a device
    // without amplifiers) of the device; the document is held with a reference.
    EventScheduleFile(IKXEventList* list, const GUID& device, const GUID& amp, WORD ampNumber);
    ~EventScheduleFile();
    EventScheduleFile(const EventScheduleFile&) = delete;
    EventScheduleFile& operator=(const EventScheduleFile&) = delete;

    // buildImage, then the image replaces the file at path whole. False, and
    // the file as it was, when the image cannot be built or written.
    bool write(const KXEvtItemData& events, const QString& path);
    // The events of the file at path. events then views an array this object
    // owns until it is destroyed or reads again: copy what you keep. False for
    // a missing, unreadable or damaged file (events untouched); records that
    // cannot be decoded are skipped.
    bool read(const QString& path, tagKXEVT_ITEMS& events);
    // The same from a file's bytes.
    bool readImage(const QByteArray& bytes, tagKXEVT_ITEMS& events);
    // The file's bytes. Events whose operation or repeat rule cannot be
    // encoded are left out, keeping the indexes of the others. False when the
    // target's model or its power switch cannot be found: a file without
    // events would erase the device's schedule.
    bool buildImage(const tagKXEVT_ITEMS& events, QByteArray& image);

    // The header of the last file read, numbers in host order.
    [[nodiscard]] const ChunkHeader& header() const { return m_header; }
    // 0x0100 plus the amplifier number's low byte.
    [[nodiscard]] WORD unitWord() const { return m_unitWord; }

    // The 10-byte pattern of when the event runs; false for a cycle outside
    // 0 to 4.
    static bool encodeTime(const tagKXEVT_ITEM& event, char* pattern);
    // The pattern of a repeating event's exception: when it does not run.
    static bool encodeException(const tagKXEVT_ITEM& event, const tagKXEX_EVT& exception, char* pattern);
    // Bytes 66 to 87 of a record: the unit word, the switch's address and the
    // value 0 or 1 in the switch's value class. False for a value type other
    // than the signed (1 to 3) and unsigned (4 to 6) integers and the float (10).
    static bool encodeCommand(WORD unitWord, const KXPRM_ID& id, DWORD type, LONG operation, char* record);
    // The operation a record's command sets, read by its value class: false
    // for a value other than 0 and 1.
    static bool decodeCommand(const char* record, LONG& operation);
    // The date (one-shot) or repeat rule of a pattern into event; false when
    // the pattern names no time at all.
    static bool decodeTime(const char* pattern, tagKXEVT_ITEM& event);
    // The exception a pattern describes for the repeating event; false for an
    // event that does not repeat or a cycle outside 0 to 4.
    static bool decodeException(const char* pattern, const tagKXEVT_ITEM& event, tagKXEX_EVT& exception);

private:
    bool targetModel(QString& model);
    bool resolvePowerSwitch(const QString& model, KXPRM_ID& id, DWORD& type);

    KXComPtr<IKXEventList> m_eventList;
    GUID m_device{};
    GUID m_amp{};
    WORD m_unitWord = 0x0100;
    // The switch's address text of the UI description, found once per write.
    QString m_switchAddress;
    ChunkHeader m_header;
    KXEvtItemData m_events;
};
