/*
 * Turns a list of power on and standby events into the bytes of the schedule file and back.
 * Writing goes through buildImage, which looks up the target's model, finds its power switch once
 * and lays out a main record per event, followed by its exceptions. Reading goes through
 * readImage, which decodes records into temporary ReadEvents and then copies those into task
 * memory held by m_events. The encode and decode functions mirror one another over the same
 * offsets, so a change to one needs the matching change in its partner.
 */
#include "EventScheduleFile.h"

#include <FolderFunctions.h>
#include <GuidPath.h>
#include <KXInfo.h>
#include <PrmValue.h>
#include <SafeXml.h>
#include <SharedGuids.h>
#include <UIDesc.h>
#include <UpdateGuard.h>

#include <QMap>

#include <cstring>
#include <vector>

namespace {

constexpr char kScheduleTag[] = "_SCD_SETUP_";
// Both kinds have 3 in their low bits, and an exception adds bit 16. readImage tests that bit
// alone and does not compare the rest.
constexpr quint32 kMainKind = 3;
// Bit 16 marks an exception record.
constexpr quint32 kExceptionKind = 0x00010003;
constexpr quint32 kExceptionBit = 0x00010000;
// The name fills bytes 10 to 49, right up to the index at 50; a wider name would run into it.
constexpr int kNameWidth = 40;
const QString powerSwitchName = QStringLiteral("Power/0/0/PowerSwitch/0");

// Record offsets.
constexpr int kNameAt = 10;
constexpr int kIndexAt = 50;
constexpr int kEnabledAt = 58;
constexpr int kKindAt = 60;
constexpr int kReservedWordAt = 64;
constexpr int kUnitAt = 66;
constexpr int kClassAt = 82;
constexpr int kValueAt = 84;

// Value classes of the command.
constexpr quint8 kSignedClass = 0;
constexpr quint8 kUnsignedClass = 1;
constexpr quint8 kFloatClass = 4;

// These are the numbers of the event's cycle field, which the switches below compare directly, so
// they cannot be reordered on their own.
enum Cycle : LONG { Yearly = 0, Monthly = 1, Weekly = 2, Daily = 3, Hourly = 4 };

// Marks a pattern byte that sets no condition, and likewise an exception field that holds nothing.
// A year of two such bytes reads as 0xFFFF.
constexpr quint8 kAny = 0xFF;
// A week byte of 0xFE is the last week of the month.
constexpr quint8 kLastWeek = 0xFE;
constexpr BYTE kLastWeekIndex = 5;

// Pattern bytes.
enum PatternByte { Month = 2, Day = 3, Week = 4, Weekday = 5, Hour = 6, Minute = 7, Second = 8 };

quint8 byteAt(const char* p, int at)
{
    // Returning the byte unsigned matters: as a signed char 0xFF is -1 and would not compare equal
    // to kAny.
    return quint8(p[at]);
}

void putByte(char* p, int at, quint8 value)
{
    p[at] = char(value);
}

quint8 weekByte(BYTE week)
{
    // Weeks count from 0 in the event and from 1 in the file: 0 becomes 1, 4 becomes 5, and 5, the
    // last week, becomes 0xFE. weekIndex undoes this.
    return week == kLastWeekIndex ? kLastWeek : quint8(week + 1);
}

BYTE weekIndex(quint8 byte)
{
    return byte == kLastWeek ? kLastWeekIndex : BYTE(byte - 1);
}

void clearPattern(char* pattern)
{
    // Covers the ten bytes before the name. Both encoders clear first because one record buffer
    // serves a main record and then its exceptions; a byte left from the earlier pattern would add
    // a condition. Neither encoder writes byte 9, so it stays 0xFF.
    std::memset(pattern, kAny, kSchedulePatternSize);
}

bool isSet(const char* pattern, int at)
{
    return byteAt(pattern, at) != kAny;
}

// Day, week and weekday of a yearly or monthly main pattern.
void putDayOfMonth(const tagKXEVT_ITEM& event, char* pattern)
{
    // cycleDay has two meanings. With byWeekday 0 it is a day of the month counted from 0, so 14
    // is stored as 15; otherwise it is a weekday, stored unchanged next to the week.
    if (event.byWeekday == 0) {
        putByte(pattern, Day, quint8(event.cycleDay + 1));
    } else {
        putByte(pattern, Week, weekByte(event.cycleWeek));
        putByte(pattern, Weekday, event.cycleDay);
    }
}

// Hour (but for hourly events), minute and second of a repeating event.
void putRuleClock(const tagKXEVT_ITEM& event, char* pattern)
{
    // An hourly event leaves the hour at 0xFF. decodeTime tells hourly from daily by exactly this
    // byte.
    if (event.cycle != Hourly)
        putByte(pattern, Hour, event.cycleHour);
    putByte(pattern, Minute, event.cycleMinute);
    putByte(pattern, Second, event.cycleSecond);
}

void putDate(const tagKXEX_EVT& exception, char* pattern)
{
    // A full date is stored as it stands, unlike the month of a rule or of a month exception,
    // which counts from 0 and gets 1 added.
    putBigEndian16(pattern, exception.year);
    putByte(pattern, Month, exception.month);
    putByte(pattern, Day, exception.day);
}

void takeDate(const char* pattern, tagKXEX_EVT& exception)
{
    exception.year = readBigEndian16(pattern);
    exception.month = byteAt(pattern, Month);
    exception.day = byteAt(pattern, Day);
}

tagKXEX_EVT noException()
{
    tagKXEX_EVT exception;
    // Gives every field the empty mark, the 16-bit year becoming 0xFFFF, so decodeException has to
    // set just the fields its pattern names.
    std::memset(&exception, kAny, sizeof exception);
    return exception;
}

// One event of a file while it is read, before it moves into task memory.
struct ReadEvent {
    // Starts zeroed, so a field the pattern does not name, such as the hour of an hourly rule, is
    // 0 and the pointers are null. The name and exceptions stay beside it until readImage
    // allocates their final copies.
    tagKXEVT_ITEM item{};
    QString name;
    std::vector<tagKXEX_EVT> exceptions;
};

} // namespace

EventScheduleFile::EventScheduleFile() = default;

// The unit word keeps the low byte of the number: amplifier 3 gives 0x0103.
EventScheduleFile::EventScheduleFile(IKXEventList* list, const GUID& device, const GUID& amp, WORD ampNumber)
    : m_eventList(list), m_device(device), m_amp(amp), m_unitWord(WORD(0x0100 | (ampNumber & 0xFF)))
{
}

EventScheduleFile::~EventScheduleFile() = default;

bool EventScheduleFile::write(const KXEvtItemData& events, const QString& path)
{
    QByteArray image;
    // The order of the two calls protects the existing file: it is not touched until a complete
    // image exists.
    return buildImage(*events.list(), image) && replaceFileContent(path, image);
}

bool EventScheduleFile::buildImage(const tagKXEVT_ITEMS& events, QByteArray& image)
{
    QString model;
    if (!targetModel(model))
        return false;
    ChunkBuilder table;
    table.startTable(kScheduleTag, kScheduleRecordSize);
    bool switchKnown = false;
    KXPRM_ID switchId{};
    DWORD switchType = 0;
    for (ULONG i = 0; i < events.count; ++i) {
        const tagKXEVT_ITEM& event = events.items[i];
        QByteArray record(kScheduleRecordSize, '\0');
        char* r = record.data();
        putBigEndian16(r + kEnabledAt, WORD(event.enabled));
        putBigEndian32(r + kKindAt, kMainKind);
        putBigEndian16(r + kReservedWordAt, 0xFFFF);
        // Skipped before the switch is looked up, so a list without a usable operation gives an
        // empty table and needs no switch. The model must be found even then.
        if (event.operation != 0 && event.operation != 1)
            continue;
        // One switch serves every event of the target: when it cannot be
        // found no event can be written, and the old file must stay.
        if (!switchKnown && !resolvePowerSwitch(model, switchId, switchType))
            return false;
        switchKnown = true;
        if (!encodeCommand(m_unitWord, switchId, switchType, event.operation, r))
            return false;
        toFileText(wideToString(event.name), kNameWidth, r + kNameAt);
        // The index is the event's place in the list, not a count of records written: if the
        // second of three events is left out, the others keep 0 and 2. Exceptions repeat it, and
        // readImage uses it to match them to their main record.
        putBigEndian16(r + kIndexAt, WORD(i));
        // Checked before the append, so an event with an unknown cycle leaves nothing in the
        // table.
        if (!encodeTime(event, r))
            continue;
        if (!table.appendRecord(record))
            return false;
        if (event.repeat == 0)
            continue;
        // From here the main record serves as the template for the exceptions: command, name and
        // index stay, while the kind and the ten pattern bytes are replaced.
        putBigEndian32(r + kKindAt, kExceptionKind);
        for (DWORD e = 0; e < event.exceptionCount && event.exceptions; ++e) {
            // A failed exception ends the whole build instead of being skipped, since without it
            // the event would run at a time it was meant to leave out.
            if (!encodeException(event, event.exceptions[e], r) || !table.appendRecord(record))
                return false;
        }
    }
    if (!table.finishChunk())
        return false;
    image = table.data();
    return true;
}

bool EventScheduleFile::targetModel(QString& model)
{
    const QString device = guidToString(m_device);
    // The null GUID stands for a device without amplifiers, whose own record then supplies the
    // model name. Otherwise the amplifier's record is read, under the path of device and
    // amplifier.
    if (m_amp != GUID_NULL) {
        KXStrInfo path(appendPath(device, guidToString(m_amp)));
        KXAmpInfo amp;
        if (!getDocRecord(m_eventList.get(), &DocGuid::Amplifier, path.record(), amp.record()))
            return false;
        model = wideToString(amp.record()->desc);
        return true;
    }
    KXStrInfo path(device);
    KXDevInfo record;
    if (!getDocRecord(m_eventList.get(), &DocGuid::Device, path.record(), record.record()))
        return false;
    model = wideToString(record.record()->desc);
    return true;
}

bool EventScheduleFile::resolvePowerSwitch(const QString& model, KXPRM_ID& id, DWORD& type)
{
    // An empty text means the address has not been looked up yet. It is stored below just when the
    // description holds a non-empty entry, so a failed lookup is not remembered.
    if (m_switchAddress.isEmpty()) {
        // The model name comes from the project: it names a description file
        // only as one plain file name.
        if (!isPlainFileName(model))
            return false;
        const QString file = uiDescPath(model);
        if (file.isEmpty())
            return false;
        UIDesc description;
        QMap<QString, QString> entries;
        if (!description.load(file, entries))
            return false;
        const auto found = entries.constFind(powerSwitchName);
        if (found == entries.cend() || found.value().isEmpty())
            return false;
        m_switchAddress = found.value();
    }
    KXPRM_ID address{};
    // The address text serves twice: its first part extends the document path below, and the
    // remainder is parsed as the parameter id.
    if (!stringToPrmId(&address, removeFirstPathPart(m_switchAddress)))
        return false;
    KXPrmInfo prm;
    prm.record()->id = address;
    // The same request as kTypeRequest in GpiFile.cpp, for the value's type alone; the type is
    // what encodeCommand needs to pick the value class.
    prm.record()->select = 16;
    KXStrInfo path(appendPath(appendPath(guidToString(m_device), guidToString(m_amp)), firstPathPart(m_switchAddress)));
    if (!getDocRecord(m_eventList.get(), &DocGuid::Parameter, path.record(), prm.record()))
        return false;
    // The outputs are set last, so a failure on the way leaves the caller's id and type as they
    // were.
    id = address;
    type = prm.record()->vals[kxPrmValueSlot].type;
    return true;
}

bool EventScheduleFile::encodeCommand(WORD unitWord, const KXPRM_ID& id, DWORD type, LONG operation, char* record)
{
    // The class is settled before the first byte is written, so a refused type leaves the record
    // untouched.
    quint8 valueClass = 0;
    switch (type) {
    case KXPrmType::Int8:
    case KXPrmType::Int16:
    case KXPrmType::Int32:
        valueClass = kSignedClass;
        break;
    case KXPrmType::UInt8:
    case KXPrmType::UInt16:
    case KXPrmType::UInt32:
        valueClass = kUnsignedClass;
        break;
    case KXPrmType::Float:
        valueClass = kFloatClass;
        break;
    default:
        return false;
    }
    putBigEndian16(record + kUnitAt, unitWord);
    putBigEndian32(record + 68, id.cpt);
    putBigEndian16(record + 72, id.elm);
    putBigEndian16(record + 74, id.x);
    putBigEndian16(record + 76, id.y);
    putBigEndian16(record + 78, id.prm);
    putBigEndian16(record + 80, quint16(id.index));
    putByte(record, kClassAt, valueClass);
    putByte(record, kClassAt + 1, 4);
    // The same 1 has different bytes by class: 3F 80 00 00 as a float, 00 00 00 01 as an integer.
    // Signed and unsigned share one branch because 0 and 1 look alike in both.
    if (valueClass == kFloatClass)
        putBigEndianFloat(record + kValueAt, operation != 0 ? 1.0f : 0.0f);
    else
        putBigEndian32(record + kValueAt, quint32(operation));
    return true;
}

bool EventScheduleFile::decodeCommand(const char* record, LONG& operation)
{
    // A float switch's Power On is the float 1.0, whose bits are no 1.
    if (byteAt(record, kClassAt) == kFloatClass) {
        // Exact comparison works here because 0 and 1 have exact float forms. A NaN differs from
        // both and is refused.
        const float number = readBigEndianFloat(record + kValueAt);
        if (number != 0.0f && number != 1.0f)
            return false;
        operation = number == 1.0f ? 1 : 0;
        return true;
    }
    // Any class other than float is read as an integer; the class byte itself is not checked
    // further.
    const quint32 bits = readBigEndian32(record + kValueAt);
    if (bits > 1)
        return false;
    operation = LONG(bits);
    return true;
}

bool EventScheduleFile::encodeTime(const tagKXEVT_ITEM& event, char* pattern)
{
    // A weekly rule with cycleDay 2 at 08:30:00 becomes FF FF FF FF FF 02 08 1E 00 FF. decodeTime
    // finds no year, month, day or week in it, then the weekday, and so reads it as weekly.
    clearPattern(pattern);
    if (event.repeat == 0) {
        // A real year is what marks a one-shot event; a repeating rule leaves these two bytes at
        // 0xFFFF.
        putBigEndian16(pattern, event.year);
        putByte(pattern, Month, event.month);
        putByte(pattern, Day, event.day);
        putByte(pattern, Hour, event.hour);
        putByte(pattern, Minute, event.minute);
        putByte(pattern, Second, event.second);
        return true;
    }
    switch (event.cycle) {
    case Yearly:
        putByte(pattern, Month, quint8(event.cycleMonth + 1));
        putDayOfMonth(event, pattern);
        break;
    case Monthly:
        putDayOfMonth(event, pattern);
        break;
    case Weekly:
        putByte(pattern, Weekday, event.cycleDay);
        break;
    case Daily:
    case Hourly:
        break;
    default:
        return false;
    }
    putRuleClock(event, pattern);
    return true;
}

bool EventScheduleFile::encodeException(const tagKXEVT_ITEM& event, const tagKXEX_EVT& exception, char* pattern)
{
    // A yearly exception is the rule plus the year to leave out, a monthly one the rule plus the
    // month. With cycleDay 14 and exception month 11 the monthly pattern names month 12 and day
    // 15. The shorter cycles store one condition of the exception's own plus the rule's clock.
    clearPattern(pattern);
    const auto monthOrDate = [&] {
        if (exception.day != kAny)
            putDate(exception, pattern);
        else
            putByte(pattern, Month, quint8(exception.month + 1));
    };
    switch (event.cycle) {
    case Yearly:
        putBigEndian16(pattern, exception.year);
        putByte(pattern, Month, quint8(event.cycleMonth + 1));
        putDayOfMonth(event, pattern);
        break;
    case Monthly:
        putByte(pattern, Month, quint8(exception.month + 1));
        putDayOfMonth(event, pattern);
        break;
    case Weekly:
    case Daily:
    case Hourly:
        // The first kind the cycle offers that the exception has.
        if (exception.week != kAny)
            putByte(pattern, Week, weekByte(exception.week));
        else if (event.cycle != Weekly && exception.weekday != kAny)
            putByte(pattern, Weekday, exception.weekday);
        else if (event.cycle == Hourly && exception.hour != kAny)
            putByte(pattern, Hour, exception.hour);
        else
            monthOrDate();
        break;
    default:
        return false;
    }
    // For an hourly event putRuleClock does not write the hour, so an exception hour put above
    // survives.
    putRuleClock(event, pattern);
    return true;
}

bool EventScheduleFile::decodeTime(const char* pattern, tagKXEVT_ITEM& event)
{
    const WORD year = readBigEndian16(pattern);
    if (year != 0xFFFF) {
        event.repeat = 0;
        event.year = year;
        event.month = byteAt(pattern, Month);
        event.day = byteAt(pattern, Day);
        event.hour = byteAt(pattern, Hour);
        event.minute = byteAt(pattern, Minute);
        event.second = byteAt(pattern, Second);
        return true;
    }
    LONG cycle = 0;
    // The order of the tests decides the cycle, because longer cycles also set the bytes of
    // shorter ones. A monthly rule by weekday has both week and weekday set and would pass for
    // weekly if the weekday were tested first; the hour, set for everything but hourly, comes near
    // the end.
    if (isSet(pattern, Month))
        cycle = Yearly;
    else if (isSet(pattern, Week) || isSet(pattern, Day))
        cycle = Monthly;
    else if (isSet(pattern, Weekday))
        cycle = Weekly;
    else if (isSet(pattern, Hour))
        cycle = Daily;
    else if (isSet(pattern, Minute))
        cycle = Hourly;
    else
        return false;
    event.repeat = 1;
    event.cycle = cycle;
    event.byWeekday = 0;
    event.cycleSecond = byteAt(pattern, Second);
    event.cycleMinute = byteAt(pattern, Minute);
    if (cycle == Yearly || cycle == Monthly) {
        if (cycle == Yearly)
            event.cycleMonth = BYTE(byteAt(pattern, Month) - 1);
        event.cycleHour = byteAt(pattern, Hour);
        // The day byte tells the two forms apart: if unset, the rule goes by week and weekday.
        // Otherwise the file's 15 becomes cycleDay 14 again.
        if (!isSet(pattern, Day)) {
            event.byWeekday = 1;
            event.cycleWeek = weekIndex(byteAt(pattern, Week));
            event.cycleDay = byteAt(pattern, Weekday);
        } else {
            event.cycleDay = BYTE(byteAt(pattern, Day) - 1);
        }
        return true;
    }
    if (cycle == Weekly) {
        event.byWeekday = 1;
        event.cycleDay = byteAt(pattern, Weekday);
    }
    if (cycle != Hourly)
        event.cycleHour = byteAt(pattern, Hour);
    return true;
}

bool EventScheduleFile::decodeException(const char* pattern, const tagKXEVT_ITEM& event, tagKXEX_EVT& exception)
{
    if (event.repeat == 0)
        return false;
    // The event must already be decoded, since its cycle decides which bytes are looked at. For
    // yearly and monthly events the other bytes just repeat the rule, so the year or the month is
    // enough.
    exception = noException();
    const auto monthOrDate = [&] {
        if (isSet(pattern, Day))
            takeDate(pattern, exception);
        else
            exception.month = BYTE(byteAt(pattern, Month) - 1);
    };
    switch (event.cycle) {
    case Yearly:
        exception.year = readBigEndian16(pattern);
        return true;
    case Monthly:
        exception.month = BYTE(byteAt(pattern, Month) - 1);
        return true;
    case Weekly:
    case Daily:
    case Hourly:
        // Tested in the order encodeException chooses in, with the same cycle conditions, so that
        // a pattern comes back as the kind it was written from.
        if (isSet(pattern, Week))
            exception.week = weekIndex(byteAt(pattern, Week));
        else if (event.cycle != Weekly && isSet(pattern, Weekday))
            exception.weekday = byteAt(pattern, Weekday);
        else if (event.cycle == Hourly && isSet(pattern, Hour))
            exception.hour = byteAt(pattern, Hour);
        else
            monthOrDate();
        return true;
    default:
        return false;
    }
}

bool EventScheduleFile::read(const QString& path, tagKXEVT_ITEMS& events)
{
    QByteArray bytes;
    return readWholeFile(path, bytes, nullptr, kMaxDeviceDataFileSize) == WholeFileRead::Done
           && readImage(bytes, events);
}

bool EventScheduleFile::readImage(const QByteArray& bytes, tagKXEVT_ITEMS& events)
{
    // The tag and the fixed numbers are not insisted on, but a count the
    // bytes do not hold is a damaged file.
    ChunkHeader header;
    // The count check that follows multiplies in 64 bits. In 32 bits a count of 44739243 times 96
    // would wrap round to 32 and pass for a tiny table.
    if (chunkEnd(bytes.constData(), 0, bytes.size(), header) < 0)
        return false;
    // Records are read at 96-byte steps, whatever size the header claims.
    if (qint64(header.count) * kScheduleRecordSize > bytes.size() - kChunkHeaderSize)
        return false;

    std::vector<ReadEvent> read;
    // The event the exceptions that follow belong to: the last main record,
    // while it was kept. A skipped event's exceptions must not land on the
    // event before it.
    bool lastMainKept = false;
    WORD lastMainIndex = 0;
    for (quint32 r = 0; r < header.count; ++r) {
        const char* record = bytes.constData() + kChunkHeaderSize + qsizetype(r) * kScheduleRecordSize;
        const WORD index = readBigEndian16(record + kIndexAt);
        if (readBigEndian32(record + kKindAt) & kExceptionBit) {
            tagKXEX_EVT exception;
            // decodeException fills the whole struct before it returns true, so the uninitialised
            // variable is not stored unset. The index must also match, which drops an exception
            // that follows the wrong main record.
            if (lastMainKept && index == lastMainIndex && decodeException(record, read.back().item, exception))
                read.back().exceptions.push_back(exception);
            continue;
        }
        // Cleared before the checks that can skip this record, and set again once the event is
        // stored, so that read.back() is the right event whenever the flag is true.
        lastMainKept = false;
        ReadEvent event;
        if (!decodeCommand(record, event.item.operation))
            continue;
        lastMainIndex = index;
        // The word widens without a sign: 0xFFFF reads back as 65535, not -1.
        event.item.enabled = LONG(readBigEndian16(record + kEnabledAt));
        event.name = fromFileText(record + kNameAt, kNameWidth);
        if (!decodeTime(record, event.item))
            continue;
        read.push_back(std::move(event));
        lastMainKept = true;
    }

    // Arrays handed out by an earlier read end here, after decoding has finished. The loop below
    // counts on owned.count starting from 0.
    freeEvtItemRecords(m_events.list());
    tagKXEVT_ITEMS& owned = *m_events.list();
    if (!read.empty()) {
        owned.items = static_cast<tagKXEVT_ITEM*>(CoTaskMemAlloc(read.size() * sizeof(tagKXEVT_ITEM)));
        if (!owned.items)
            return false;
    }
    for (const ReadEvent& event : read) {
        tagKXEVT_ITEM& item = owned.items[owned.count];
        item = event.item;
        item.name = event.name.isNull() ? nullptr : toWideString(event.name);
        item.exceptionCount = 0;
        item.exceptions = nullptr;
        // Counted before the allocations are checked, but after both pointers hold null or a valid
        // block, so that freeEvtItemRecords covers this item too when one of them fails.
        ++owned.count;
        // A null name is a legitimate value and stays null; a null pointer for any other name
        // means the allocation failed.
        if (!event.name.isNull() && !item.name) {
            freeEvtItemRecords(&owned);
            return false;
        }
        if (event.exceptions.empty())
            continue;
        const size_t size = event.exceptions.size() * sizeof(tagKXEX_EVT);
        item.exceptions = static_cast<tagKXEX_EVT*>(CoTaskMemAlloc(size));
        if (!item.exceptions) {
            freeEvtItemRecords(&owned);
            return false;
        }
        std::memcpy(item.exceptions, event.exceptions.data(), size);
        item.exceptionCount = DWORD(event.exceptions.size());
    }
    m_header = header;
    // Copies the count and the pointer, not the items: the memory still belongs to m_events and
    // the caller must not free it.
    events = owned;
    return true;
}
