/*
 * Plays one device on the control network: handle() takes a request record, finds the branch for
 * its class and subclass, changes the device's state and returns the reply records, while
 * departures from the expected form are appended to a list of deviations. Parameter values live in
 * m_parameters and, where the memory has a current-state file, in that file too; a read looks in
 * the map first, then in the file, then falls back to zero. Time enters as nowMs from the caller,
 * so meter records, power sequencer records and a delayed restart come about when the caller asks
 * for what is due. Replies repeat the request's sequence number, while messages the device starts
 * itself are numbered by makeMessage().
 */
#include "SimDevice.h"

#include "SimAlertFiles.h"
#include "SimAlertSetup.h"
#include "SimCurrentFile.h"
#include "SimOnlineScenes.h"
#include "SimRlq.h"

#include <algorithm>

namespace {

// As a request's command code this still has the request carried out, but handle() sends no reply
// to it. The device's own change, meter and power messages carry it too.
constexpr quint16 kNoAnswer = 0x0000;
// Parameter changes and reads, and the device's own change messages.
constexpr quint16 kParameterClass = 0x01;
constexpr quint16 kParameterSubClass = 0x00;
// The codes handle() accepts as requests. All are even, which leaves the low bit free to mark the
// reply: 0x8010 is answered with 0x8011.
constexpr quint16 kCommandCodes[] = {0x8010, 0x8012, 0x8000, 0x0000, 0x8002, 0x8020};

// Longest user name and password of the plain connection; the log-on texts
// are always exactly this wide.
constexpr int kUserNameLength = 32;
constexpr int kPasswordLength = 16;
// Once this many requests are recorded, later ones are still handled but no longer added, so the
// record keeps the earliest.
constexpr int kMaxRequestsKept = 100000;

// Writes the address as four two-digit hexadecimal bytes, highest byte first: 0x0A0B0C0D becomes
// "0A.0B.0C.0D".
QString hexAddress(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24, 2, 16, QLatin1Char('0'))
        .arg((address >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((address >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(address & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace

// Makes a distinct profile from a number counted from 0. The hardware address takes the low 16
// bits of n, so numbers 65536 apart would share one; label, id and serial number use n + 1. For n
// = 299 (0x012B) the address ends in 01:2B, the label is "Rack 300" and the serial number
// "SIM00300".
SimDeviceProfile SimDeviceProfile::numbered(int n, quint32 address)
{
    SimDeviceProfile profile;
    profile.mac = QStringLiteral("02:5A:00:00:%1:%2")
                      .arg((n >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                      .arg(n & 0xFF, 2, 16, QLatin1Char('0'))
                      .toUpper();
    profile.address = address;
    // The order here is the order of the items in the identify answer. DNAME and PVER are also
    // looked up by name at a restart, and PVER is then overwritten.
    profile.identity = {
        {QStringLiteral("DNAME"), QStringLiteral("RLQ-8")},
        {QStringLiteral("DLABEL"), QStringLiteral("Rack %1").arg(n + 1)},
        {QStringLiteral("DEVID"), QString::number(n + 1)},
        {QStringLiteral("SERNO"), QStringLiteral("SIM%1").arg(n + 1, 5, 10, QLatin1Char('0'))},
        {QStringLiteral("PVER"), QStringLiteral("1.20")},
        {QStringLiteral("AMPNO"), QStringLiteral("0")},
        {QStringLiteral("CNAME01"), QStringLiteral("NZ-DA4")},
    };
    return profile;
}

SimDevice::SimDevice(const SimDeviceProfile& profile)
    : m_profile(profile), m_wireMac(simMacToWire(profile.mac)), m_fs(profile.files), m_power(profile.powerSequencer)
{
}

// Must run for each new connection, as the three flags belong to the connection. Parameters, meter
// streams and update mode belong to the device and stay as they are.
void SimDevice::connectionOpened()
{
    m_plainOpen = false;
    m_logOnOpen = false;
    m_extendedOpen = false;
}

// Builds the opening words of a deviation, so that it can be matched to its request: class,
// subclass and command in hexadecimal, the sequence number in decimal.
QString SimDevice::describe(const SimRecord& request, SimTransport transport) const
{
    return QStringLiteral("%1 %2 request %3/%4 (command %5, sequence %6)")
        .arg(simDottedAddress(m_profile.address),
             transport == SimTransport::Tcp ? QStringLiteral("TCP") : QStringLiteral("UDP"))
        .arg(request.commandClass, 2, 16, QLatin1Char('0'))
        .arg(request.subClass, 2, 16, QLatin1Char('0'))
        .arg(request.command, 4, 16, QLatin1Char('0'))
        .arg(request.sequence);
}

// Checks the command code and the parameter types of each block against one expected layout. It
// does not stop at the first mismatch, so one request can add several deviations. An empty wanted
// means that a block must carry no parameters.
bool SimDevice::expect(const SimRecord& request, SimTransport transport, quint16 command, const QByteArray& wanted,
                       QStringList& deviations) const
{
    bool good = true;
    if (request.command != command) {
        deviations.append(describe(request, transport)
                          + QStringLiteral(": command code should be %1").arg(command, 4, 16, QLatin1Char('0')));
        good = false;
    }
    for (qsizetype b = 0; b < request.blocks.size(); ++b) {
        const SimBlock& block = request.blocks.at(b);
        // Compared in place: the types' text is made only for a deviation.
        bool same = block.size() == wanted.size();
        // Starting from the size comparison keeps wanted.at(i) within range, since the loop does
        // not run when the sizes differ.
        for (qsizetype i = 0; same && i < block.size(); ++i)
            same = block.at(i).type == quint8(wanted.at(i));
        if (!same) {
            QByteArray got;
            for (const SimParam& p : block)
                got.append(char(p.type));
            deviations.append(describe(request, transport)
                              + QStringLiteral(": block %1 has parameter types [%2], expected [%3]")
                                    .arg(b + 1)
                                    .arg(QString::fromLatin1(got.toHex(' ')), QString::fromLatin1(wanted.toHex(' '))));
            good = false;
        }
    }
    return good;
}

// The branches are tried in order and the first match wins, so narrower tests on a class and
// subclass must stay ahead of the general one. A TCP request that no branch claims is answered
// with an OK status for each block.
SimDevice::Outcome SimDevice::handle(const SimRecord& request, SimTransport transport, qint64 nowMs,
                                     QStringList& deviations)
{
    // Recorded before any check, so requests that are turned down below can be found in the record
    // too.
    if (m_requests.size() < kMaxRequestsKept)
        m_requests.append({transport, request});
    Outcome outcome;
    if (request.isReply()
        || std::find(std::begin(kCommandCodes), std::end(kCommandCodes), request.command) == std::end(kCommandCodes)) {
        deviations.append(describe(request, transport) + QStringLiteral(": not a request code"));
        return outcome;
    }

    const Key k = key(request.commandClass, request.subClass);
    const bool tcp = transport == SimTransport::Tcp;
    QList<SimBlock> answer;
    // Decides about the reply alone: the branches below run either way, so a request that wants no
    // answer still takes effect.
    bool answers = request.command != kNoAnswer;
    quint16 fileCommand = 0;
    QByteArray fileTypes;
    // One block with just the status for each block of the request, so three blocks sent bring
    // three statuses back.
    const auto statusOnly = [&request] {
        return QList<SimBlock>(request.blocks.size(), SimBlock{SimParam::u32(kSimOk)});
    };

    if (!tcp) {
        // Only discovery and the keep-alive of an idle device travel by UDP.
        if (k == key(0xF0, 0x02)) {
            // The result is left unused on purpose of form: a wrongly formed discovery is noted as
            // a deviation but still answered.
            expect(request, transport, kSimRead, {}, deviations);
            answer = identifyAnswer();
        } else if (k == key(0x00, 0x00)) {
            expect(request, transport, kSimRead, {}, deviations);
            answer = statusOnly();
        } else {
            deviations.append(describe(request, transport) + QStringLiteral(": not a UDP request"));
            return outcome;
        }
    } else if (k == key(0x00, 0x00)) {
        answer = plainConnection(request, transport, deviations);
    } else if (k == key(0x00, 0x01)) {
        answer = logOnConnection(request, transport, deviations);
    } else if (k == key(0x00, 0x02)) {
        answer = extendedAccess(request, transport, deviations);
    } else if (k == key(0x00, 0x03)) {
        if (expect(request, transport, kSimChange, simTypes({kU8}), deviations)) {
            // The mode is handed to m_firmware with each file write and is cleared by a restart.
            m_updateMode = request.blocks.at(0).at(0).toU32() != 0;
            answer = {{SimParam::u32(kSimOk), SimParam::u8(m_updateMode ? 1 : 0)}};
        } else {
            answer = {{SimParam::u32(kSimRefused), SimParam::u8(0)}};
        }
    } else if (request.commandClass == 0x02 && SimFiles::expected(request.subClass, fileCommand, fileTypes)) {
        // Covers all blocks of the request together: one block with wrong types, or a wrong
        // command code, has the whole request refused.
        const bool good = expect(request, transport, fileCommand, fileTypes, deviations);
        for (const SimBlock& block : request.blocks) {
            // Set anew for each block, so m_firmware can turn down one write while the others of
            // the same request go through.
            bool taken = good;
            if (good && request.subClass == 0x01) {
                // These two checks can add deviations but do not decide whether the write is
                // taken; that is left to m_firmware below.
                simCheckAlertFileWrite(block, describe(request, transport), deviations);
                simCheckAlertSetupWrite(block, describe(request, transport), deviations);
                taken = m_firmware.takeWrite(QString::fromLatin1(block.at(0).value), m_updateMode,
                                             describe(request, transport), deviations);
            }
            if (good)
                simCheckSceneFileChange(request.subClass, block, describe(request, transport), deviations);
            // A null block tells the file store to answer for a block that was not accepted.
            answer.append(m_fs.answer(request.subClass, taken ? &block : nullptr));
        }
        // Runs once, after the loop has passed all blocks to the file store, so it can look at the
        // files as the whole request leaves them.
        if (good && request.subClass == 0x01)
            checkRoleFile(request, transport, deviations);
    } else if (k == key(0x03, 0x00)) {
        answer = meterControl(request, transport, nowMs, deviations);
    } else if (k == key(0xF0, 0x05) || k == key(0xF0, 0x04)) {
        answer = clockCommand(request, transport, nowMs, deviations);
    } else if (isOneStepCommand(request)) {
        answer = oneStepCommand(request, transport, deviations);
    } else if (k == key(0xF0, 0x02)) {
        answer = identifyAnswer();
    } else if (k == key(0x00, 0x04)) {
        answer = m_sync.syncMode(request, describe(request, transport), deviations);
    } else if (k == key(0x01, 0x00) && simIsRlqChannelSetting(request)) {
        // Channel settings and element requests share class 01/00 with ordinary parameters and are
        // told apart by their content. Both tests must therefore come before the general parameter
        // branch, which would otherwise take them.
        simApplyRlqChannelSetting(*this, request, describe(request, transport), deviations);
    } else if (k == key(0x01, 0x00) && SimElementStore::matches(request)) {
        answer = m_elements.answer(request, describe(request, transport), deviations);
    } else if (k == key(0x01, 0x00)) {
        // Kept only for a device that has a power sequencer to review the change.
        const SimPowerSequencer::Values before =
            m_profile.powerSequencer.present() ? m_parameters : SimPowerSequencer::Values();
        // The values from before must be copied ahead of this call, as it may change m_parameters;
        // the review then compares both states along with the answer.
        answer = parameterSets(request, transport, deviations);
        m_power.review(request, answer, before, m_parameters, nowMs, describe(request, transport), deviations);
    } else if (SimLinks::handles(request.commandClass, request.subClass)) {
        for (const SimBlock& block : request.blocks)
            answer.append(m_links.answer(request.command, request.subClass, block, describe(request, transport),
                                         deviations, m_fs));
    } else if (k == key(0xF0, 0x01)) {
        answer = identifyCommand(request, transport, deviations);
    } else if (k == key(0xF1, 0x00)) {
        // Judged by the text alone, before the types are checked. A "REBOOT" sent with a wrong
        // type is thus treated as a faulty restart request and not as a text flag.
        const bool reboot = request.blocks.size() == 1 && request.blocks.at(0).size() == 1
                            && request.blocks.at(0).at(0).value == "REBOOT";
        if (reboot) {
            const bool taken = expect(request, transport, kSimChange, simTypes({kSimBlob}), deviations);
            // A lag of 0 or more gives a device that answers first and restarts later: with a lag
            // of 500 a request at 1000 is due at 1500. A negative lag gives one that restarts at
            // once, closes the connection and sends no reply.
            if (m_restartLagMs >= 0) {
                answer = {{SimParam::u32(taken ? kSimOk : kSimRefused), SimParam::blob("REBOOT")}};
                // A restart already pending keeps its time, so repeating the request does not push
                // it back.
                if (taken && m_restartDueMs < 0)
                    m_restartDueMs = nowMs + m_restartLagMs;
            } else {
                if (taken) {
                    // Marking the restart as due now lets restartIfDue() carry it out, so that
                    // both ways share the same counting and clearing.
                    m_restartDueMs = nowMs;
                    restartIfDue(nowMs, deviations);
                    outcome.closeConnection = true;
                }
                answers = false;
            }
        } else {
            for (const SimBlock& block : request.blocks)
                answer.append(m_textFlags.answer(request.command, block, describe(request, transport), deviations));
        }
    } else if (k == key(0x00, 0x06)) {
        answer = sceneCommand(request, transport, deviations);
    } else if (k == key(0x00, 0x05)) {
        answer = unitCommand(request, transport, deviations);
    } else {
        answer = statusOnly();
    }

    // The mode is looked up after the request was carried out, so silencing a reply does not undo
    // the effect.
    const SimReplyMode mode = m_modes.value(k, SimReplyMode::Normal);
    if (!answers || mode == SimReplyMode::Silent) {
        // Scene messages go out even when the reply does not. As outcome.replies is still empty,
        // the swap also clears the queue.
        outcome.replies.swap(m_sceneMessages);
        return outcome;
    }
    SimRecord reply;
    reply.sequence = request.sequence;
    // Setting the low bit turns the request's code into its reply code, such as 0x8000 into
    // 0x8001.
    reply.command = quint16(request.command | 1);
    reply.commandClass = request.commandClass;
    reply.subClass = request.subClass;
    // Blocks set by setReplyBlocks() replace the content of the reply only; the request has had
    // its normal effect by now.
    reply.blocks = m_replyBlocks.contains(k) ? m_replyBlocks.value(k) : answer;
    // A held reply waits for takeHeldReplies(), while scene messages from the same request are
    // still sent at once.
    if (mode == SimReplyMode::Hold)
        m_held.append(reply);
    else
        outcome.replies.append(reply);
    // Appended after the reply, so that the sender sees its answer before the messages the request
    // set off.
    outcome.replies.append(m_sceneMessages);
    m_sceneMessages.clear();
    return outcome;
}

// Carries out a pending restart once its time has come and tells whether it did. A due time of -1
// means that none is pending, so a caller may ask as often as it likes.
bool SimDevice::restartIfDue(qint64 nowMs, QStringList& deviations)
{
    if (m_restartDueMs < 0 || nowMs < m_restartDueMs)
        return false;
    // Cleared so that one request leads to one restart, however often the caller asks afterwards.
    m_restartDueMs = -1;
    ++m_reboots;
    m_updateMode = false;
    restart(deviations);
    return true;
}

// Hands the files, the device name and the running version to m_firmware and takes back the
// version the device runs from now on. Writing it into PVER makes the next identify answer report
// it.
void SimDevice::restart(QStringList& deviations)
{
    const QString running = identityItem(QStringLiteral("PVER"));
    const QString now = m_firmware.restart(m_fs, identityItem(QStringLiteral("DNAME")), running, deviations);
    for (auto& item : m_profile.identity) {
        if (item.first == QLatin1String("PVER"))
            item.second = now;
    }
}

// Gives the first item of that name. A missing item gives an empty string, just as an item with an
// empty value does.
QString SimDevice::identityItem(const QString& name) const
{
    for (const auto& item : m_profile.identity) {
        if (item.first == name)
            return item.second;
    }
    return {};
}

// Puts all items into a single block as "NAME=value" texts, with the two addresses ahead of the
// profile's own items. The IP item is in hexadecimal, unlike the dotted address in deviations.
QList<SimBlock> SimDevice::identifyAnswer() const
{
    SimBlock items;
    items.append(SimParam::text(QStringLiteral("MAC=") + m_profile.mac));
    items.append(SimParam::text(QStringLiteral("IP=") + hexAddress(m_profile.address)));
    for (const auto& [name, value] : m_profile.identity)
        items.append(SimParam::text(name + QLatin1Char('=') + value));
    return {items};
}

// Opens or closes the plain connection by the first parameter, where any value but 0 opens. The
// name must have 1 to 32 bytes; the password may be empty and has at most 16.
QList<SimBlock> SimDevice::plainConnection(const SimRecord& request, SimTransport transport, QStringList& deviations)
{
    bool good = expect(request, transport, kSimChange, simTypes({kU8, kSimBlob, kSimBlob}), deviations);
    if (good) {
        const SimBlock& p = request.blocks.at(0);
        const qsizetype name = p.at(1).value.size();
        const qsizetype password = p.at(2).value.size();
        if (name < 1 || name > kUserNameLength || password > kPasswordLength) {
            deviations.append(describe(request, transport)
                              + QStringLiteral(": user name of %1 bytes, password of %2").arg(name).arg(password));
            good = false;
        }
    }
    if (!good)
        return {{SimParam::u32(kSimRefused), SimParam::u8(0)}};
    const bool open = request.blocks.at(0).at(0).toU32() != 0;
    // Closing what is not open is noted as a deviation but still answered with OK, here and for
    // the log-on connection.
    if (!open && !m_plainOpen)
        deviations.append(describe(request, transport)
                          + QStringLiteral(": closes a plain connection that is not open"));
    m_plainOpen = open;
    // Extended access rests on a connection, so it ends with the closing of this one and has to be
    // requested again.
    if (!open)
        m_extendedOpen = false;
    return {{SimParam::u32(kSimOk), SimParam::u8(open ? 1 : 0)}};
}

// Works as plainConnection() does, but with two texts of exactly 16 bytes and a number from 0 to
// 4. The answer returns the second text and both numbers as sent, while the place of the first
// text is filled with zero bytes.
QList<SimBlock> SimDevice::logOnConnection(const SimRecord& request, SimTransport transport, QStringList& deviations)
{
    bool good = expect(request, transport, kSimChange, simTypes({kU8, kSimBlob, kU32, kSimBlob, kU32}), deviations);
    if (good) {
        const SimBlock& p = request.blocks.at(0);
        if (p.at(1).value.size() != kPasswordLength || p.at(3).value.size() != kPasswordLength || p.at(2).toU32() > 4) {
            deviations.append(describe(request, transport)
                              + QStringLiteral(": log-on texts of %1 and %2 bytes, flag number %3")
                                    .arg(p.at(1).value.size())
                                    .arg(p.at(3).value.size())
                                    .arg(p.at(2).toU32()));
            good = false;
        }
    }
    const QByteArray blank(kPasswordLength, '\0');
    // A refusal has the same six parameters as a success, so a reader can take both apart in the
    // same way.
    if (!good)
        return {{SimParam::u32(kSimRefused), SimParam::u8(0), SimParam::blob(blank), SimParam::u32(0),
                 SimParam::blob(blank), SimParam::u32(0)}};
    const SimBlock& p = request.blocks.at(0);
    const bool open = p.at(0).toU32() != 0;
    if (!open && !m_logOnOpen)
        deviations.append(describe(request, transport)
                          + QStringLiteral(": closes a log-on connection that is not open"));
    m_logOnOpen = open;
    if (!open)
        m_extendedOpen = false;
    return {{SimParam::u32(kSimOk), SimParam::u8(open ? 1 : 0), SimParam::blob(blank), SimParam::u32(p.at(2).toU32()),
             SimParam::blob(p.at(3).value), SimParam::u32(p.at(4).toU32())}};
}

// Opening needs a connection for control to be open first. Releasing is answered with OK even when
// nothing was held, with a deviation noted.
QList<SimBlock> SimDevice::extendedAccess(const SimRecord& request, SimTransport transport, QStringList& deviations)
{
    if (!expect(request, transport, kSimChange, simTypes({kU8}), deviations))
        return {{SimParam::u32(kSimRefused), SimParam::u8(0)}};
    const bool open = request.blocks.at(0).at(0).toU32() != 0;
    if (open && !controlOpen()) {
        deviations.append(describe(request, transport) + QStringLiteral(": extended access without a connection"));
        return {{SimParam::u32(kSimRefused), SimParam::u8(0)}};
    }
    if (!open && !m_extendedOpen)
        deviations.append(describe(request, transport) + QStringLiteral(": releases extended access it does not hold"));
    m_extendedOpen = open;
    return {{SimParam::u32(kSimOk), SimParam::u8(open ? 1 : 0)}};
}

// Starts, replaces or stops a stream of meter records for one unit and block. The request carries
// the duration, the interval, the unit and the block; the records themselves come from
// dueMeterRecords().
QList<SimBlock> SimDevice::meterControl(const SimRecord& request, SimTransport transport, qint64 nowMs,
                                        QStringList& deviations)
{
    if (!expect(request, transport, kSimRead, simTypes({kU32, kU32, kU16, kU32}), deviations))
        return {{SimParam::u32(kSimRefused)}};
    const SimBlock& p = request.blocks.at(0);
    const quint32 duration = p.at(0).toU32();
    const quint32 interval = p.at(1).toU32();
    const quint16 unit = quint16(p.at(2).toU32());
    const quint32 block = p.at(3).toU32();
    // Removing an earlier stream for the same unit and block first means that a repeated request
    // renews it instead of doubling its records. With a duration of 0 this removal is all that
    // happens.
    m_meters.erase(std::remove_if(m_meters.begin(), m_meters.end(),
                                  [&](const MeterStream& m) { return m.unitAddress == unit && m.block == block; }),
                   m_meters.end());
    if (duration > 0) {
        // With an interval of 0 the next due time would never move past the present, and a record
        // would be due at each call.
        if (interval == 0) {
            deviations.append(describe(request, transport) + QStringLiteral(": meter interval 0"));
            return {{SimParam::u32(kSimRefused)}};
        }
        // The last value is the next due time, set to now so that the first record comes without
        // waiting an interval. A request at 5000 for a duration of 10000 ends at 15000.
        m_meters.append({unit, block, qint64(interval), nowMs + qint64(duration), nowMs});
    }
    return {{SimParam::u32(kSimOk)}};
}

namespace {

// Value bytes a parameter of this value-type word carries; 0 for a word the
// device does not know. Texts end at their zero byte, doubles share the
// float's word with eight bytes.
bool valueFits(quint16 typeWord, const QByteArray& value)
{
    // In the number types the low byte of the word is the width, so 0x0102 needs two bytes. A word
    // not listed fits no value; that includes 0, which a read may use but a change may not.
    switch (typeWord) {
    case 0x0001:
    case 0x0101:
    case 0x0201:
        return value.size() == 1;
    case 0x0002:
    case 0x0102:
    case 0x0202:
        return value.size() == 2;
    case 0x0104:
    case 0x0204:
        return value.size() == 4;
    case 0x0404:
        return value.size() == 4 || value.size() == 8;
    case 0x0301:
        // An empty text is thus a single zero byte, and a value with no bytes at all is refused.
        return !value.isEmpty() && value.endsWith('\0');
    default:
        return false;
    }
}

// The value reported for a parameter that was never changed and is not in the current-state file.
QByteArray zeroValue(quint16 typeWord)
{
    // Word 0 asks for a plain number, which a device holds in four bytes.
    if (typeWord == 0)
        return QByteArray(4, '\0');
    if (typeWord == 0x0301)
        return QByteArray(1, '\0');
    // The low byte gives the width: 0x0204 gives four zero bytes, and 0x0404 four as well, the
    // shorter of its two forms. A word with a low byte of 0 gives an empty result, which
    // parameter() takes as a type it cannot read.
    return QByteArray(typeWord & 0xFF, '\0');
}

} // namespace

QList<SimBlock> SimDevice::parameter(const SimRecord& request, SimTransport transport, QStringList& deviations)
{
    // A change carries the address (unit, six identifiers), the value-type
    // word and the value; a read-back the same without the value. Either is
    // answered with the status, the address and the value the device holds.
    // Made once: every parameter request checks against them.
    static const QByteArray kReadTypes = simTypes({kU16, kU32, kU16, kU16, kU16, kU16, kU32, kU16});
    static const QByteArray kChangeTypes = kReadTypes + simTypes({kSimBlob});
    const bool readBack = request.command == kSimRead;
    // A change sent with kNoAnswer is a full change; handle() drops the answer built here.
    const bool change = request.command == kSimChange || request.command == kNoAnswer;
    const QByteArray& wanted = readBack ? kReadTypes : kChangeTypes;
    const auto refused = [] { return QList<SimBlock>{{SimParam::u32(kSimRefused)}}; };
    if (!readBack && !change) {
        deviations.append(describe(request, transport) + QStringLiteral(": not a parameter change or read"));
        return refused();
    }
    // Tested ahead of the types, as the code below works on the first block alone.
    if (request.blocks.size() != 1) {
        deviations.append(describe(request, transport) + QStringLiteral(": one parameter block per request"));
        return refused();
    }
    // The command was sorted out above and is passed as its own expectation, so this call tests
    // the types only.
    if (!expect(request, transport, request.command, wanted, deviations))
        return refused();
    const SimBlock& p = request.blocks.at(0);
    const quint16 typeWord = quint16(p.at(7).toU32());
    QByteArray key;
    key.reserve(18); // the unit word and six identifiers, as sent
    // The raw bytes joined together are 2 + 4 + 4 × 2 + 4 = 18, the same big-endian form that
    // simWireAddress() describes. The type word at place 7 stays out, so one address has one entry
    // whatever its type.
    for (int i = 0; i < 7; ++i)
        key += p.at(i).value;
    if (change) {
        if (!valueFits(typeWord, p.at(8).value)) {
            deviations.append(describe(request, transport)
                              + QStringLiteral(": value of %1 bytes for type %2")
                                    .arg(p.at(8).value.size())
                                    .arg(typeWord, 4, 16, QLatin1Char('0')));
            return refused();
        }
        // The map and the file must change together: reads prefer the map, while the file is what
        // gets read as the memory's stored state.
        m_parameters.insert(key, {typeWord, p.at(8).value});
        keepInCurrentFile(key, typeWord, p.at(8).value);
        // Writes the same value to each parameter that follows this one. The comparison is with
        // the address sent, so a follower that is itself the source of another pair does not pass
        // the value on.
        for (const auto& [source, follower] : m_profile.mirrors) {
            // The unit word's low byte numbers the unit; the rest must match.
            if (source.size() != key.size() || follower.size() != key.size() || source.at(0) != key.at(0)
                || source.mid(2) != key.mid(2))
                continue;
            // The follower is moved to the unit that was changed: pairs given for unit word 0x1000
            // also work for a change on 0x1003, which then reaches the follower on 0x1003.
            QByteArray onUnit = follower;
            onUnit[1] = key.at(1);
            m_parameters.insert(onUnit, {typeWord, p.at(8).value});
            keepInCurrentFile(onUnit, typeWord, p.at(8).value);
        }
    } else if (zeroValue(typeWord).isEmpty()) {
        deviations.append(describe(request, transport)
                          + QStringLiteral(": read of type %1").arg(typeWord, 4, 16, QLatin1Char('0')));
        return refused();
    }
    // A value never changed is what the memory's current state holds, so
    // that a read and the device's list of values agree.
    QPair<quint16, QByteArray> held = m_parameters.value(key);
    // The order matters: a changed value wins over the file, and zero is used when neither has
    // one. After a change the address is in the map, so the answer shows the new value.
    if (!m_parameters.contains(key) && !valueInCurrentFile(key, held))
        held = {typeWord, zeroValue(typeWord)};
    // The type comes from the held value, so it can differ from the one a read asked for.
    const quint16 heldType = held.first;
    const QByteArray& heldValue = held.second;
    SimBlock answer;
    answer.reserve(10); // the status, the address, the type word and the value
    answer.append(SimParam::u32(kSimOk));
    for (int i = 0; i < 7; ++i)
        answer.append(p.at(i));
    answer.append(SimParam::u16(heldType));
    answer.append(SimParam::blob(heldValue));
    return {answer};
}

// Lists the values of all units by wire address, gathered from the current-state files and from
// the changes made since.
QMap<QByteArray, QPair<quint16, QByteArray>> SimDevice::heldValues() const
{
    QMap<QByteArray, QPair<quint16, QByteArray>> values;
    static const QLatin1String kFolder("CURRENT:\\");
    static const QLatin1String kName("\\CURRENT.PST");
    for (const QString& path : m_fs.paths()) {
        if (!path.startsWith(kFolder, Qt::CaseInsensitive) || !path.endsWith(kName, Qt::CaseInsensitive))
            continue;
        bool ok = false;
        // The part between the folder and the file name is the unit address in hexadecimal: of the
        // 25 characters of "CURRENT:\1003\CURRENT.PST", 25 - 9 - 12 = 4 remain and give 0x1003. A
        // path without a readable number there fails the conversion and is passed over.
        const uint unit = path.mid(kFolder.size(), path.size() - kFolder.size() - kName.size()).toUInt(&ok, 16);
        // A file that is no current-values buffer holds nothing to list.
        if (ok && unit <= 0xFFFF)
            (void)simCurrentValues(m_fs.file(path), quint16(unit), values);
    }
    // Done after the files, because insert() replaces an existing entry and a changed value must
    // win over the one in the file.
    for (auto it = m_parameters.cbegin(); it != m_parameters.cend(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

// Reads the whole file to find one value. When it returns false, value is left untouched, which
// lets the caller put its own default there.
bool SimDevice::valueInCurrentFile(const QByteArray& address, QPair<quint16, QByteArray>& value) const
{
    const QString path = simCurrentFilePath(address);
    if (!m_fs.contains(path))
        return false;
    QMap<QByteArray, QPair<quint16, QByteArray>> values;
    // The unit is the first two bytes of the address, high byte first: 0x10 and 0x03 give 0x1003.
    // It has to match the address asked for, as the values are listed under it.
    const quint16 unit = quint16((quint8(address.at(0)) << 8) | quint8(address.at(1)));
    if (!simCurrentValues(m_fs.file(path), unit, values) || !values.contains(address))
        return false;
    value = values.value(address);
    return true;
}

// Updates an existing file but never creates one. When there is none, or it cannot take the value,
// the change is kept in m_parameters alone.
void SimDevice::keepInCurrentFile(const QByteArray& address, quint16 typeWord, const QByteArray& value)
{
    const QString path = simCurrentFilePath(address);
    if (!m_fs.contains(path))
        return;
    QByteArray file = m_fs.file(path);
    if (simSetCurrentValue(file, address, typeWord, value))
        m_fs.put(path, file);
}

// Turns the joined address back into separate parameters, the reverse of what parameter() does
// with a request. The address must have its full 18 bytes, since fixed places up to byte 17 are
// read.
SimRecord SimDevice::changeMessage(const QByteArray& address, quint16 typeWord, const QByteArray& value)
{
    // The change message carries the address as a parameter change does:
    // the unit word, the component, four 16-bit words and the index.
    const auto number = [&address](int at, int width) {
        quint32 n = 0;
        // Builds the number from the high byte down: the bytes 01 2C give 0x012C, which is 300.
        for (int i = 0; i < width; ++i)
            n = (n << 8) | quint8(address.at(at + i));
        return n;
    };
    SimBlock block{SimParam::u16(quint16(number(0, 2))), SimParam::u32(number(2, 4))};
    // The four words start at bytes 6, 8, 10 and 12, between the component at 2 and the index at
    // 14.
    for (int at = 6; at < 14; at += 2)
        block.append(SimParam::u16(quint16(number(at, 2))));
    block.append(SimParam::u32(number(14, 4)));
    block.append(SimParam::u16(typeWord));
    block.append(SimParam::blob(value));
    return makeMessage(kNoAnswer, kParameterClass, kParameterSubClass, {block});
}

// Adds an alert to the unit's log and makes the message that reports it, with the same entry in
// both. On failure neither the stored log nor message is changed.
bool SimDevice::raiseAlert(const SimRaisedAlert& alert, SimRecord& message, QString& why)
{
    QByteArray log = m_fs.file(simAlertLogPath(alert.unit));
    QByteArray entry;
    // The RLQ series keeps its log's fields little-endian.
    if (!simRaiseAlert(m_fs.file(simAlertSetupPath(alert.unit)), alert, simIsRlqModel(m_profile), log, entry, why))
        return false;
    // log is a copy that simRaiseAlert() worked on, so the device's own log changes only with this
    // step.
    m_fs.put(simAlertLogPath(alert.unit), log);
    message = makeMessage(0x0000, 0xE0, 0x11, {SimBlock{SimParam::blob(entry)}});
    return true;
}

// Makes a change as if by hand at the device: the value is stored as for a change request, and
// message is filled for the caller to send. Both checks come first, so a failure changes no value
// and leaves message alone.
bool SimDevice::changeAtDevice(const QByteArray& address, quint16 typeWord, const QByteArray& value, SimRecord& message,
                               QString& error)
{
    constexpr int kAddressSize = 18;
    // changeMessage() reads fixed places in the address and relies on this size.
    if (address.size() != kAddressSize) {
        error = QStringLiteral("an address is the unit word and the six identifier words, %1 bytes").arg(kAddressSize);
        return false;
    }
    if (!valueFits(typeWord, value)) {
        error = QStringLiteral("%1 value bytes do not fit value type %2")
                    .arg(value.size())
                    .arg(typeWord, 4, 16, QLatin1Char('0'));
        return false;
    }
    m_parameters.insert(address, {typeWord, value});
    keepInCurrentFile(address, typeWord, value);
    message = changeMessage(address, typeWord, value);
    return true;
}

QList<SimBlock> SimDevice::identifyLamp(const SimRecord& request, SimTransport transport, QStringList& deviations)
{
    // The lamp value alone; the RLQ series adds a second 16-bit word, which
    // its answer carries back as a third parameter.
    const SimBlock refused{SimParam::u32(kSimRefused), SimParam::u16(0)};
    if (request.blocks.size() != 1) {
        deviations.append(describe(request, transport) + QStringLiteral(": one parameter block per request"));
        return {refused};
    }
    // The number of parameters picks the form and expect() then checks the types. A block with
    // none or with three is held against the two-word form and refused.
    const bool plainForm = request.blocks.at(0).size() == 1;
    if (!expect(request, transport, kSimChange, plainForm ? simTypes({kU16}) : simTypes({kU16, kU16}), deviations))
        return {refused};
    const SimBlock& p = request.blocks.at(0);
    if (plainForm)
        return {{SimParam::u32(kSimOk), p.at(0)}};
    return {{SimParam::u32(kSimOk), p.at(0), p.at(1)}};
}

void SimDevice::setReplyMode(quint16 commandClass, quint16 subClass, SimReplyMode mode)
{
    m_modes.insert(key(commandClass, subClass), mode);
}

// Sets fixed blocks for the replies of a class and subclass. An empty list removes them and brings
// the normal answer back, so it cannot be used to ask for a reply without blocks.
void SimDevice::setReplyBlocks(quint16 commandClass, quint16 subClass, const QList<SimBlock>& blocks)
{
    if (blocks.isEmpty())
        m_replyBlocks.remove(key(commandClass, subClass));
    else
        m_replyBlocks.insert(key(commandClass, subClass), blocks);
}

// Hands over the held replies in the order they were made and empties the store, so each is given
// out once.
QList<SimRecord> SimDevice::takeHeldReplies()
{
    QList<SimRecord> held;
    held.swap(m_held);
    return held;
}

// From here on these values go into the records of all streams, even for blocks that the meter
// table knows.
void SimDevice::setMeterValues(const QList<QPair<quint16, quint16>>& values)
{
    m_meterValues = values;
    m_fixedMeterValues = true;
}

// Gives one record for each stream whose time has come and drops the streams that have ended.
QList<SimRecord> SimDevice::dueMeterRecords(qint64 nowMs)
{
    QList<SimRecord> due;
    for (auto it = m_meters.begin(); it != m_meters.end();) {
        // The end is tested first, so no record falls on the end itself: a stream started at 0 for
        // 1000 with an interval of 250 gives records at 0, 250, 500 and 750, and is removed at
        // 1000.
        if (nowMs >= it->untilMs) {
            it = m_meters.erase(it);
            continue;
        }
        if (nowMs >= it->nextMs) {
            // The table is used only when no fixed values are set and it has the block; otherwise
            // m_meterValues is sent.
            const QList<QPair<quint16, quint16>> pairs =
                m_fixedMeterValues || !m_meterTable.hasBlock(it->unitAddress, it->block)
                    ? m_meterValues
                    : m_meterTable.values(it->unitAddress, it->block, nowMs);
            QByteArray values;
            const quint16 count = quint16(pairs.size());
            // The data is a 16-bit count of pairs and then the pairs, high byte first. Two pairs
            // make 2 + 2 × 4 = 10 bytes.
            values.append(char(count >> 8)).append(char(count & 0xFF));
            for (const auto& [first, second] : pairs) {
                values.append(char(first >> 8)).append(char(first & 0xFF));
                values.append(char(second >> 8)).append(char(second & 0xFF));
            }
            // Meter values need no answer.
            due.append(
                makeMessage(kNoAnswer, 0x03, 0x00,
                            {{SimParam::u16(it->unitAddress), SimParam::u32(it->block), SimParam::blob(values)}}));
            // Counted from now and not from the time it was due, so a late call leads to no burst
            // of missed records. Due at 250 but called at 280, a stream with an interval of 250 is
            // next due at 530.
            it->nextMs = nowMs + it->intervalMs;
        }
        // Moves on only when nothing was removed, as erase() already gives the following stream.
        ++it;
    }
    return due;
}

// The earliest time at which dueMeterRecords() has something to do, or -1 when no stream runs. The
// end of a stream is not looked at; one that is over by then is removed by that call.
qint64 SimDevice::nextMeterDue() const
{
    qint64 next = -1;
    for (const MeterStream& m : m_meters)
        next = next < 0 ? m.nextMs : qMin(next, m.nextMs);
    return next;
}

// Wraps each block the power sequencer has due in a message of its own, in the order given.
QList<SimRecord> SimDevice::duePowerRecords(qint64 nowMs)
{
    QList<SimRecord> records;
    for (const SimBlock& block : m_power.due(nowMs, m_parameters))
        records.append(makeMessage(kNoAnswer, 0x01, 0x00, {block}));
    return records;
}

SimRecord SimDevice::makeMessage(quint16 command, quint16 commandClass, quint16 subClass, const QList<SimBlock>& blocks)
{
    SimRecord message;
    // Each call uses up one number of the device's own count, which is separate from the sequence
    // numbers that replies take over from requests.
    message.sequence = m_sequence++;
    message.command = command;
    message.commandClass = commandClass;
    message.subClass = subClass;
    message.blocks = blocks;
    return message;
}
