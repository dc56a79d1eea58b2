// Encode and decode throughput of parameter frames. Run by hand:
//   trans_protocol_bench [--benchmark_filter=...]
// Every case also times, in the same run, one pass that sums its wire bytes:
// the floor of any code that has to look at each byte once. The counters
// "floor_ns" and "ratio" (the case's time over the floor's) come with it.
// Both sides are timed in the thread's processor time, so that on a loaded
// machine the time other processes take the core from it moves neither.
// The decoders also count the page faults of an iteration ("faults"): a
// large block handed back to the system after each decode comes back page
// by page with the next.
#include "CodecTestMacs.h"
#include "CommandData.h"
#include "PacketBuilder.h"
#include "ParameterData.h"
#include "ParameterDatas.h"
#include "PrmBuilder.h"
#include "ThreadClock.h"
#include "TxCommandData.h"
#include "TxPacketData.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// A plain loop the compiler is free to vectorise, kept out of line so that it
// cannot be folded into the timing loop. Aligned, so that where the linker
// happens to place it (which moved its time by half between builds) does not
// move the floor.
[[gnu::noinline, gnu::aligned(64)]] quint32 sumPass(const char* data, qsizetype size)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < size; ++i)
        sum += quint8(data[i]);
    return sum;
}

// Nanoseconds of one sum over the wire bytes: the median of batches long
// enough for the clock, so that a stray interruption does not move it.
double floorNanoseconds(const QByteArray& wire)
{
    const int perBatch = std::max(1, int(400000 / std::max<qsizetype>(1, wire.size())));
    std::vector<double> batches;
    for (int b = 0; b < 15; ++b) {
        const auto start = ThreadClock::now();
        for (int i = 0; i < perBatch; ++i) {
            benchmark::DoNotOptimize(wire.constData());
            benchmark::DoNotOptimize(sumPass(wire.constData(), wire.size()));
        }
        batches.push_back(std::chrono::duration<double, std::nano>(ThreadClock::now() - start).count() / perBatch);
    }
    std::nth_element(batches.begin(), batches.begin() + batches.size() / 2, batches.end());
    return batches[batches.size() / 2];
}

// Minor and major page faults of this thread so far.
long threadPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

void reportRatio(benchmark::State& state, const QByteArray& wire, ThreadClock::time_point start)
{
    const double elapsed = std::chrono::duration<double, std::nano>(ThreadClock::now() - start).count();
    const double floor = floorNanoseconds(wire);
    const double perIteration = state.iterations() ? elapsed / double(state.iterations()) : 0.0;
    state.counters["floor_ns"] = floor;
    state.counters["ratio"] = floor > 0 ? perIteration / floor : 0.0;
}

// A parameter write as the sequences send it: unit address, parameter id,
// value type and a value, plus a label.
void fillParameterChange(ParameterDatas& list)
{
    auto add = [&list](auto set) {
        auto p = std::make_unique<ParameterData>();
        set(*p);
        list.append(std::move(p));
    };
    add([](ParameterData& p) { p.setUInt16(0x0101); });
    add([](ParameterData& p) { p.setUInt32(0x00020003); });
    add([](ParameterData& p) { p.setUInt16(0x0004); });
    add([](ParameterData& p) { p.setInt32(-1200); });
    add([](ParameterData& p) { p.setFloat(-12.5f); });
    add([](ParameterData& p) { p.setDouble(1000.0); });
    add([](ParameterData& p) { p.setString(QStringLiteral("Main L")); });
    add([](ParameterData& p) { p.setUInt8(1); });
    add([](ParameterData& p) { p.setInt16(-3); });
}

// A large reply: one byte string the size of a whole fragment's worth.
void fillBlob(ParameterDatas& list, quint32 size)
{
    QByteArray bytes(qsizetype(size), '\0');
    for (quint32 i = 0; i < size; ++i)
        bytes[i] = char(i * 31); // every byte value, escapes included
    auto p = std::make_unique<ParameterData>();
    p->setBlob(bytes.constData(), size);
    list.append(std::move(p));
}

// Parameters to SLIP-encoded frames on the wire, as the transport sends a
// request: serialized straight into the record it keeps, and cut into frames
// built in the memory of those it sent before.
struct Encoder {
    TxCommandData record;
    TxPacketDatas frames;
    TxPacketDatas sent;

    bool encode(const ParameterDatas& list, quint16 sequence)
    {
        for (auto& f : frames)
            sent.push_back(std::move(f));
        frames.clear();
        return record.build(sequence, 1, 0x8000, 0x0001, 0x0000, &list, 1)
               && buildFragments(record.record(), kDeviceMac, kLocalMac, sequence, frames, &sent);
    }
};

QByteArray wireOf(const ParameterDatas& list)
{
    Encoder encoder;
    encoder.encode(list, 1);
    QByteArray wire;
    for (const auto& f : encoder.frames)
        wire.append(reinterpret_cast<const char*>(f->bytes().data()), f->bytes().length());
    return wire;
}

void runEncode(benchmark::State& state, const ParameterDatas& list)
{
    const QByteArray wire = wireOf(list);
    Encoder encoder;
    qint64 bytes = 0;
    quint16 sequence = 0;
    const auto start = ThreadClock::now();
    for (auto _ : state) {
        encoder.encode(list, ++sequence);
        for (const auto& f : encoder.frames)
            bytes += f->bytes().length();
        benchmark::DoNotOptimize(encoder.frames.data());
    }
    reportRatio(state, wire, start);
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations());
}

// As the transport's receiver decodes: frames straight into records, which
// take is given and which are then handed back and used again.
template <typename Take>
void runDecode(benchmark::State& state, const QByteArray& wire, Take take)
{
    PacketBuilder packets;
    PrmBuilder records;
    CommandDatas commands;
    const long faultsBefore = threadPageFaults();
    const auto start = ThreadClock::now();
    for (auto _ : state) {
        packets.buildRecords(0x0A000001, wire, records, commands);
        take(commands);
        records.recycle(commands);
    }
    const long faults = threadPageFaults() - faultsBefore;
    state.counters["faults"] = state.iterations() ? double(faults) / double(state.iterations()) : 0.0;
    reportRatio(state, wire, start);
    state.SetBytesProcessed(state.iterations() * wire.size());
    state.SetItemsProcessed(state.iterations());
}

void runDecode(benchmark::State& state, const QByteArray& wire)
{
    runDecode(state, wire, [](const CommandDatas& commands) { benchmark::DoNotOptimize(commands.data()); });
}

void BM_EncodeParameterChange(benchmark::State& state)
{
    ParameterDatas list;
    fillParameterChange(list);
    runEncode(state, list);
}

void BM_DecodeParameterChange(benchmark::State& state)
{
    ParameterDatas list;
    fillParameterChange(list);
    runDecode(state, wireOf(list));
}

// Decoding as the transport hands a reply on: the parameters copied into
// the message it dispatches, then every one of them read, as the sequence
// that takes the reply does.
void BM_DecodeCopyAndReadParameterChange(benchmark::State& state)
{
    ParameterDatas list;
    fillParameterChange(list);
    runDecode(state, wireOf(list), [](const CommandDatas& commands) {
        quint32 types = 0;
        for (const auto& command : commands) {
            ParameterDatas message;
            command->parameters.copyTo(message);
            for (int i = 0; i < message.count(); ++i)
                types += message.at(i)->type() + message.at(i)->toUInt8();
        }
        benchmark::DoNotOptimize(types);
    });
}

void BM_EncodeBlob(benchmark::State& state)
{
    ParameterDatas list;
    fillBlob(list, quint32(state.range(0)));
    runEncode(state, list);
}

void BM_DecodeBlob(benchmark::State& state)
{
    ParameterDatas list;
    fillBlob(list, quint32(state.range(0)));
    runDecode(state, wireOf(list));
}

} // namespace

BENCHMARK(BM_EncodeParameterChange);
BENCHMARK(BM_DecodeParameterChange);
BENCHMARK(BM_DecodeCopyAndReadParameterChange);
BENCHMARK(BM_EncodeBlob)->Arg(4000)->Arg(64 * 1024);
BENCHMARK(BM_DecodeBlob)->Arg(4000)->Arg(64 * 1024);

BENCHMARK_MAIN();
