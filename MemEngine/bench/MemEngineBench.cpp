// Speed of the memory engine on the largest memory the real databases make:
// every component of the database with the most parameter values, in one
// engine created by class id as the document creates it. Measures a write and
// a read of every parameter value and a save and load of the current values.
// Run by hand (a Release build without sanitizers gives meaningful figures).
// setOneParameterWithLogic writes one parameter of a component with its own
// logic, against the same writes to the component without it.
// memoryOfAmplifiers counts what the memories of GR8x amplifiers take in the
// engine, per amplifier.
//
// Each case also times, in the same run, the floor of a record-based
// interface: a flat array that the same records are copied into and out of,
// and for the saves and loads one copy of the same bytes. The counters
// "floor_us" and "ratio" (the case's time over the floor's) come with it; a
// read also gives "released_floor_us" and "released_ratio", against the flat
// array behind the read's contract, whose caller releases every record. Both sides are timed in the thread's processor time, so that on a
// loaded machine the time other processes take the core from it moves neither.

#include "ComRuntime.h"
#include "GuidPath.h"
#include "KXCpt.h"
#include "KXInterfaces.h"
#include "KXMemEngine.h"
#include "KXTables.h"
#include "RecordRoutines.h"
#include "TestDatabases.h"
#include "ThreadClock.h"

#include <QTemporaryDir>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

// The floor's time for one round: the median of several rounds, each already
// long enough (a whole memory) for the clock.
template <typename Round>
double floorMicroseconds(Round round)
{
    std::vector<double> times;
    for (int r = 0; r < 11; ++r) {
        const auto start = ThreadClock::now();
        round();
        times.push_back(std::chrono::duration<double, std::micro>(ThreadClock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

void reportFloor(benchmark::State& state, ThreadClock::duration loop, double floor)
{
    const double elapsed = std::chrono::duration<double, std::micro>(loop).count();
    const double perRound = state.iterations() ? elapsed / double(state.iterations()) : 0.0;
    state.counters["floor_us"] = floor;
    state.counters["ratio"] = floor > 0 ? perRound / floor : 0.0;
}

// The floor of a save and of a load alike: one memcpy of as many bytes as a
// value file holds, between two buffers kept for that size, so that both
// sides of the file are measured against the same copy (the engine's own
// buffers would move it with their place in memory). Timed anew after each
// case's loop, beside it: the host's speed for such a copy moved by up to
// 2.5x from one repetition to the next, so that a copy timed once for the
// whole run gave its cases the floor of another moment.
double copyFloor(size_t size)
{
    struct Buffers {
        std::vector<char> in;
        std::vector<char> out;
    };
    static std::map<size_t, Buffers> kept;
    Buffers& buffers = kept[size];
    if (buffers.in.size() != size) {
        buffers.in.assign(size, '\x5A');
        buffers.out.assign(size, 0);
    }
    return floorMicroseconds([&] {
        std::memcpy(buffers.out.data(), buffers.in.data(), size);
        benchmark::DoNotOptimize(buffers.out.data());
        benchmark::ClobberMemory();
    });
}

struct Parameter {
    KXPRM_ID id;
    const KXParameterRecord* record;
};

// Every value address of a descriptor: all instances, all array indexes.
void addAddresses(WORD cpt, const KXComponentDescriptor* d, std::vector<Parameter>& out)
{
    for (std::uint32_t e = 0; e < d->elementCount; ++e) {
        const KXElementEntry& element = d->elements[e];
        const WORD channels = WORD(std::max<std::uint32_t>(1, element.instances & 0xFFFF));
        const WORD perChannel = WORD(std::max<std::uint32_t>(1, element.instances >> 16));
        for (WORD x = 0; x < channels; ++x) {
            for (WORD y = 0; y < perChannel; ++y) {
                for (std::uint32_t p = 0; p < element.parameterCount; ++p) {
                    const KXParameterRecord* r = element.parameters[p];
                    for (DWORD i = 0; i < std::max<std::uint32_t>(1, r->arrayCount); ++i)
                        out.push_back({{cpt, WORD(e + 1), x, y, WORD(p + 1), 0, i}, r});
                }
            }
        }
    }
}

// The engine with its memory, built once for every benchmark.
struct Memory {
    QTemporaryDir dir;
    std::vector<KXComPtr<IKXCpt>> databases;
    std::vector<tagKXCPTDBS> records;
    KXComPtr<IKXMemEngine> engine;
    std::vector<Parameter> parameters;
    const char* database = nullptr;

    bool build()
    {
        qputenv("TARNEL_REGISTRY", dir.filePath(QStringLiteral("registry.json")).toLocal8Bit());
        if (!registerTestDatabases({QStringLiteral("KXMemEngine")}) || CoInitialize(nullptr) != S_OK)
            return false;
        // The database whose components hold the most values.
        size_t best = 0;
        for (const TestDatabase& db : kTestDatabases) {
            GUID clsid{};
            stringToGuid(QLatin1String(db.clsid), clsid);
            KXComPtr<IKXCpt> cpt;
            tagKXCPTDBS list{};
            if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, kxIidOf<IKXCpt>(), cpt.putVoid()))
                || FAILED(cpt->KXCptGet(&KXCPT_KIND_CPTDB, int(kxCptDBRecordSize), &list)))
                return false;
            std::vector<Parameter> addresses;
            for (ULONG c = 0; c < list.count; ++c)
                addAddresses(WORD(c + 1), static_cast<const KXComponentDescriptor*>(list.items[c].descriptor),
                             addresses);
            databases.push_back(cpt);
            records.push_back(list);
            if (addresses.size() > best) {
                best = addresses.size();
                parameters = std::move(addresses);
                database = db.library;
            }
        }
        KXComPtr<IKXInitialize> init;
        if (FAILED(
                CoCreateInstance(CLSID_KXMemEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKXInitialize, init.putVoid())))
            return false;
        init->Initialize(nullptr);
        engine = init.query<IKXMemEngine>();
        for (size_t d = 0; d < records.size(); ++d) {
            if (kTestDatabases[d].library != database)
                continue;
            for (ULONG c = 0; c < records[d].count; ++c) {
                if (FAILED(engine->addCpt(c + 1, &records[d].items[c])))
                    return false;
            }
        }
        return true;
    }
};

// Kept to the end of the program, so that no engine outlives the library it
// came from; only its folder goes when the benchmarks are done.
Memory* builtMemory = nullptr;

Memory* memory()
{
    static Memory* m = [] {
        auto* built = new Memory;
        if (!built->build()) {
            std::fprintf(stderr, "the memory could not be built\n");
            std::exit(1);
        }
        std::fprintf(stderr, "memory: every component of %s, %zu parameter values\n", built->database,
                     built->parameters.size());
        builtMemory = built;
        return built;
    }();
    return m;
}

// The records a write sends: the table minimum, then the maximum, so that
// every write changes the value.
std::vector<tagKXPRM> writes(bool high)
{
    std::vector<tagKXPRM> out;
    for (const Parameter& p : memory()->parameters) {
        tagKXPRM prm{};
        prm.id = p.id;
        prm.select = 0x10;
        if (p.record->valueType == 0x0301) {
            prm.vals[kxPrmValueSlot].type = KXPrmType::Text;
            prm.vals[kxPrmValueSlot].value.str = toWideString(high ? QStringLiteral("b") : QStringLiteral("a"));
        } else if (p.record->valueType == 0x0404) {
            prm.vals[kxPrmValueSlot].type = KXPrmType::Float;
            prm.vals[kxPrmValueSlot].value.f = high ? p.record->maximum.f : p.record->minimum.f;
        } else {
            prm.vals[kxPrmValueSlot].type = KXPrmType::Int32;
            prm.vals[kxPrmValueSlot].value.i32 = high ? p.record->maximum.i : p.record->minimum.i;
        }
        out.push_back(prm);
    }
    return out;
}

void setEveryParameter(benchmark::State& state)
{
    IKXMemEngine* engine = memory()->engine.get();
    std::vector<tagKXPRM> records[2] = {writes(false), writes(true)};
    int round = 0;
    const auto start = ThreadClock::now();
    for (auto _ : state) {
        for (tagKXPRM& prm : records[round & 1]) {
            if (FAILED(engine->set(&KXMEM_PARAMETER, &prm)))
                state.SkipWithError("a write failed");
        }
        ++round;
    }
    const auto stop = ThreadClock::now();
    std::vector<tagKXPRM> flat(records[0].size());
    int floorRound = 0;
    const double floor = floorMicroseconds([&] {
        const std::vector<tagKXPRM>& in = records[floorRound++ & 1];
        for (size_t i = 0; i < in.size(); ++i)
            std::memcpy(&flat[i], &in[i], sizeof(tagKXPRM));
        benchmark::DoNotOptimize(flat.data());
        benchmark::ClobberMemory();
    });
    reportFloor(state, stop - start, floor);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(records[0].size()));
    for (auto& list : records) {
        for (tagKXPRM& prm : list)
            freePrmRecord(&prm);
    }
}

void getEveryParameter(benchmark::State& state)
{
    IKXMemEngine* engine = memory()->engine.get();
    const DWORD select = DWORD(state.range(0));
    // One record for every read, as a caller that walks a memory keeps it:
    // freePrmRecord leaves it zeroed, ready for the next key, so the caller
    // clears no fresh record per value.
    tagKXPRM prm{};
    const auto start = ThreadClock::now();
    for (auto _ : state) {
        for (const Parameter& p : memory()->parameters) {
            prm.id = p.id;
            prm.select = select;
            if (FAILED(engine->get(&KXMEM_PARAMETER, &prm)))
                state.SkipWithError("a read failed");
            benchmark::DoNotOptimize(prm.vals[kxPrmValueSlot].value.raw);
            freePrmRecord(&prm);
        }
    }
    const auto stop = ThreadClock::now();
    // The flat array holds what the engine gives for the same request.
    std::vector<tagKXPRM> flat(memory()->parameters.size());
    std::vector<char> holdsText(flat.size());
    for (size_t i = 0; i < flat.size(); ++i) {
        flat[i].id = memory()->parameters[i].id;
        flat[i].select = select;
        engine->get(&KXMEM_PARAMETER, &flat[i]);
        holdsText[i] = std::any_of(std::begin(flat[i].vals), std::end(flat[i].vals),
                                   [](const KXPRM_VAL& v) { return v.type == KXPrmType::Text; });
    }
    const double floor = floorMicroseconds([&] {
        for (size_t i = 0; i < flat.size(); ++i) {
            tagKXPRM prm{};
            prm.id = memory()->parameters[i].id;
            prm.select = select;
            std::memcpy(&prm, &flat[i], sizeof prm);
            benchmark::DoNotOptimize(prm.vals[kxPrmValueSlot].value.raw);
        }
    });
    // The same floor behind the engine's contract: a read hands the caller a
    // record it owns and must release, texts and all, so a flat array that
    // served it would copy each text out, and the caller's loop is the one
    // above, with the array in place of the engine. Against it, the ratio is
    // the engine's own cost, the caller's release on both sides.
    const double released = floorMicroseconds([&] {
        for (size_t i = 0; i < flat.size(); ++i) {
            prm.id = memory()->parameters[i].id;
            prm.select = select;
            if (holdsText[i])
                copyPrmRecord(&flat[i], &prm);
            else
                std::memcpy(&prm, &flat[i], sizeof prm);
            benchmark::DoNotOptimize(prm.vals[kxPrmValueSlot].value.raw);
            freePrmRecord(&prm);
        }
    });
    for (tagKXPRM& prm : flat)
        freePrmRecord(&prm);
    reportFloor(state, stop - start, floor);
    const double elapsed = std::chrono::duration<double, std::micro>(stop - start).count();
    state.counters["released_floor_us"] = released;
    state.counters["released_ratio"] =
        released > 0 && state.iterations() ? elapsed / double(state.iterations()) / released : 0.0;
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(memory()->parameters.size()));
}

// The caller's share of a whole-memory read, without the engine: the same
// loop filling each record from the flat array instead of asking the engine,
// then freeing it as a caller must (a record may hold texts). Against the
// same floor, it shows how much of the read's ratio is left to the engine.
void callerShareOfGet(benchmark::State& state)
{
    IKXMemEngine* engine = memory()->engine.get();
    const std::vector<Parameter>& parameters = memory()->parameters;
    std::vector<tagKXPRM> flat(parameters.size());
    for (size_t i = 0; i < flat.size(); ++i) {
        flat[i].id = parameters[i].id;
        engine->get(&KXMEM_PARAMETER, &flat[i]);
    }
    tagKXPRM prm{};
    const auto start = ThreadClock::now();
    for (auto _ : state) {
        for (size_t i = 0; i < flat.size(); ++i) {
            prm.id = parameters[i].id;
            prm.select = 0;
            std::memcpy(&prm, &flat[i], sizeof prm);
            benchmark::DoNotOptimize(prm.vals[kxPrmValueSlot].value.raw);
            freePrmRecord(&prm);
        }
    }
    const auto stop = ThreadClock::now();
    const double floor = floorMicroseconds([&] {
        for (size_t i = 0; i < flat.size(); ++i) {
            tagKXPRM prm{};
            prm.id = parameters[i].id;
            prm.select = 0;
            std::memcpy(&prm, &flat[i], sizeof prm);
            benchmark::DoNotOptimize(prm.vals[kxPrmValueSlot].value.raw);
        }
    });
    for (tagKXPRM& record : flat)
        freePrmRecord(&record);
    reportFloor(state, stop - start, floor);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(parameters.size()));
}

void saveCurrentValues(benchmark::State& state)
{
    IKXMemEngine* engine = memory()->engine.get();
    DWORD size = 0;
    const auto start = ThreadClock::now();
    for (auto _ : state) {
        tagKXPRESET buffer{};
        if (FAILED(engine->get(&KXMEM_CURRENT_DATA, &buffer)))
            state.SkipWithError("the save failed");
        size = buffer.size;
        CoTaskMemFree(buffer.data);
    }
    const auto stop = ThreadClock::now();
    reportFloor(state, stop - start, copyFloor(size));
    state.counters["bytes"] = size;
}

void loadCurrentValues(benchmark::State& state)
{
    IKXMemEngine* engine = memory()->engine.get();
    tagKXPRESET buffer{};
    if (FAILED(engine->get(&KXMEM_CURRENT_DATA, &buffer))) {
        state.SkipWithError("the save failed");
        return;
    }
    const auto start = ThreadClock::now();
    for (auto _ : state) {
        if (FAILED(engine->set(&KXMEM_RECALL_DATA, &buffer)))
            state.SkipWithError("the load failed");
    }
    const auto stop = ThreadClock::now();
    reportFloor(state, stop - start, copyFloor(buffer.size));
    state.counters["bytes"] = buffer.size;
    CoTaskMemFree(buffer.data);
}

// A load that changes every value it can, as recalling another scene does:
// two saves, one with every value at its table minimum and one at its
// maximum, loaded in turn. Against the same floor as the load.
void loadChangedValues(benchmark::State& state)
{
    IKXMemEngine* engine = memory()->engine.get();
    tagKXPRESET buffers[2] = {};
    for (int b = 0; b < 2; ++b) {
        std::vector<tagKXPRM> records = writes(b == 1);
        for (tagKXPRM& prm : records) {
            engine->set(&KXMEM_PARAMETER, &prm);
            freePrmRecord(&prm);
        }
        if (FAILED(engine->get(&KXMEM_CURRENT_DATA, &buffers[b]))) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    int round = 0;
    const auto start = ThreadClock::now();
    for (auto _ : state) {
        if (FAILED(engine->set(&KXMEM_RECALL_DATA, &buffers[round++ & 1])))
            state.SkipWithError("the load failed");
    }
    const auto stop = ThreadClock::now();
    reportFloor(state, stop - start, copyFloor(buffers[0].size));
    state.counters["bytes"] = buffers[0].size;
    for (tagKXPRESET& buffer : buffers)
        CoTaskMemFree(buffer.data);
}

// One parameter of a component whose database names functions, written
// back and forth: with the component's logic, and in the same run the same
// writes to a copy of the component whose descriptor names none.
struct LogicCase {
    const char* database;
    const char* component;
    const char* element;
    const char* parameter;
    LONG low;
    LONG high;
};
const LogicCase logicCases[] = {
    {"SpkProc", "SpkProc_6x1", "PEQ", "Gain", -60, 60},      // the largest block
    {"GRx", "GRx_2x1", "Output", "Attenuation", -300, -200}, // a GR8x amplifier
    {"SpkProc", "SpkProc_6x1", "PEQ", "Q", 40, 80},          // read by no function
};

void setOneParameterWithLogic(benchmark::State& state)
{
    const LogicCase& c = logicCases[state.range(0)];
    Memory* m = memory();
    const tagKXCPTDB* real = nullptr;
    for (size_t d = 0; d < m->records.size() && !real; ++d) {
        if (std::strcmp(kTestDatabases[d].library, c.database) != 0)
            continue;
        for (ULONG i = 0; i < m->records[d].count; ++i) {
            const auto* descriptor = static_cast<const KXComponentDescriptor*>(m->records[d].items[i].descriptor);
            if (std::strcmp(descriptor->name, c.component) == 0)
                real = &m->records[d].items[i];
        }
    }
    if (!real) {
        state.SkipWithError("no such component");
        return;
    }
    KXComponentDescriptor plain;
    std::memcpy(static_cast<void*>(&plain), real->descriptor, sizeof plain);
    std::vector<KXElementEntry> elements(plain.elements, plain.elements + plain.elementCount);
    for (KXElementEntry& e : elements)
        e.elementFn = nullptr;
    plain.elements = elements.data();
    plain.initFn = nullptr;
    plain.componentFn = nullptr;
    tagKXCPTDB plainRecord = *real;
    plainRecord.descriptor = &plain;
    plainRecord.funcAttrs = nullptr;
    KXComPtr<IKXInitialize> init;
    if (FAILED(CoCreateInstance(CLSID_KXMemEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKXInitialize, init.putVoid())))
        return state.SkipWithError("no engine");
    init->Initialize(nullptr);
    KXComPtr<IKXMemEngine> engine = init.query<IKXMemEngine>();
    if (FAILED(engine->addCpt(1, real)) || FAILED(engine->addCpt(2, &plainRecord)))
        return state.SkipWithError("the components could not be added");
    KXPRM_ID id{};
    for (std::uint32_t e = 0; e < plain.elementCount && !id.elm; ++e) {
        if (std::strcmp(plain.elements[e].name, c.element) != 0)
            continue;
        for (std::uint32_t p = 0; p < plain.elements[e].parameterCount; ++p) {
            if (std::strcmp(plain.elements[e].parameters[p]->name, c.parameter) == 0)
                id = {1, WORD(e + 1), 0, 0, WORD(p + 1), 0, 0};
        }
    }
    tagKXPRM records[2][2] = {};
    for (int k = 0; k < 2; ++k) {
        for (int side = 0; side < 2; ++side) {
            records[side][k].id = id;
            records[side][k].id.cpt = WORD(side + 1);
            records[side][k].select = 0x10;
            records[side][k].vals[kxPrmValueSlot].type = KXPrmType::Int32;
            records[side][k].vals[kxPrmValueSlot].value.i32 = k ? c.high : c.low;
        }
    }
    constexpr int kWrites = 1000;
    const auto start = ThreadClock::now();
    for (auto _ : state) {
        for (int k = 0; k < kWrites; ++k) {
            if (FAILED(engine->set(&KXMEM_PARAMETER, &records[0][k & 1])))
                state.SkipWithError("a write failed");
        }
    }
    const auto stop = ThreadClock::now();
    const double without = floorMicroseconds([&] {
        for (int k = 0; k < kWrites; ++k)
            engine->set(&KXMEM_PARAMETER, &records[1][k & 1]);
        benchmark::ClobberMemory();
    });
    const double with = std::chrono::duration<double, std::micro>(stop - start).count()
                        / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["with_ns"] = with * 1000.0 / kWrites;
    state.counters["without_ns"] = without * 1000.0 / kWrites;
    state.counters["ratio"] = without > 0 ? with / without : 0.0;
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kWrites);
}

// The memories of one GR8x amplifier as its device description gives them
// (memories 1 to 5, 16 and 17): the display names of each one's components,
// by database.
struct AmplifierComponent {
    const char* database;
    const char* name;
};
struct AmplifierMemory {
    std::vector<AmplifierComponent> components;
};
const AmplifierMemory gr8xMemories[] = {
    {{{"GRx", "GRx"}}},
    {{{"GRx_Status", "GRx Status"}}},
    {{{"XbarMix", "Matrix Mixer  2 Input 2 Output"},
      {"SpkProc", "Speaker Processor  1 Way"},
      {"SpkProc", "Speaker Processor  1 Way"},
      {"LongDly", "Delay-Long  2 Output"}}},
    {{{"NZ_Others", "VORNU Card  Others"}}},
    {{{"GR6x", "GR6x"}}},
    {{{"ChLabel", "Channel Name  2 Channel"}}},
    {{{"SetupDevGRx", "Setup Information for GRx"}}},
};

const tagKXCPTDB* recordNamed(const char* database, const char* name)
{
    Memory* m = memory();
    for (size_t d = 0; d < m->records.size(); ++d) {
        if (std::strcmp(kTestDatabases[d].library, database) != 0)
            continue;
        for (ULONG i = 0; i < m->records[d].count; ++i) {
            if (wideToString(m->records[d].items[i].name) == QLatin1String(name))
                return &m->records[d].items[i];
        }
    }
    return nullptr;
}

// The heap in use, in bytes.
double heapBytes()
{
    return double(mallinfo2().uordblks);
}

// `amplifiers` amplifiers' memories, each an engine of its own as the
// document makes them; in "bytes_per_amplifier" what the heap holds for one,
// in "loaded_bytes_per_amplifier" the same once every memory has loaded its
// current values back, as opening a project does (the load builds what the
// save and the load keep per component, and derives the edit flags).
void memoryOfAmplifiers(benchmark::State& state)
{
    const auto amplifiers = size_t(state.range(0));
    std::vector<std::vector<const tagKXCPTDB*>> records;
    for (const AmplifierMemory& memoryOf : gr8xMemories) {
        records.emplace_back();
        for (const AmplifierComponent& c : memoryOf.components) {
            const tagKXCPTDB* record = recordNamed(c.database, c.name);
            if (!record)
                return state.SkipWithError(c.name);
            records.back().push_back(record);
        }
    }
    double built = 0;
    double loaded = 0;
    for (auto _ : state) {
        std::vector<KXComPtr<IKXMemEngine>> engines;
        engines.reserve(amplifiers * records.size());
        const double start = heapBytes();
        for (size_t a = 0; a < amplifiers; ++a) {
            for (const auto& components : records) {
                KXComPtr<IKXInitialize> init;
                if (FAILED(CoCreateInstance(CLSID_KXMemEngine, nullptr, CLSCTX_INPROC_SERVER, IID_IKXInitialize,
                                            init.putVoid())))
                    return state.SkipWithError("no engine");
                init->Initialize(nullptr);
                KXComPtr<IKXMemEngine> engine = init.query<IKXMemEngine>();
                for (size_t c = 0; c < components.size(); ++c) {
                    if (FAILED(engine->addCpt(DWORD(c + 1), components[c])))
                        return state.SkipWithError("a component could not be added");
                }
                engines.push_back(engine);
            }
        }
        built = (heapBytes() - start) / double(amplifiers);
        for (const auto& engine : engines) {
            tagKXPRESET buffer{};
            if (FAILED(engine->get(&KXMEM_CURRENT_DATA, &buffer)) || FAILED(engine->set(&KXMEM_RECALL_DATA, &buffer)))
                return state.SkipWithError("a save or load failed");
            CoTaskMemFree(buffer.data);
        }
        loaded = (heapBytes() - start) / double(amplifiers);
    }
    state.counters["bytes_per_amplifier"] = built;
    state.counters["loaded_bytes_per_amplifier"] = loaded;
}

} // namespace

BENCHMARK(memoryOfAmplifiers)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);
// 0: a speaker processor's equaliser gain, 1: a GR8x amplifier's attenuation, 2: an equaliser Q.
BENCHMARK(setOneParameterWithLogic)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(setEveryParameter)->Unit(benchmark::kMicrosecond);
// 0: minimum, maximum, step and value; 0x1FF: everything, texts included.
BENCHMARK(getEveryParameter)->Arg(0)->Arg(0x1FF)->Unit(benchmark::kMicrosecond);
BENCHMARK(callerShareOfGet)->Unit(benchmark::kMicrosecond);
BENCHMARK(saveCurrentValues)->Unit(benchmark::kMicrosecond);
BENCHMARK(loadCurrentValues)->Unit(benchmark::kMicrosecond);
BENCHMARK(loadChangedValues)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (builtMemory)
        builtMemory->dir.remove();
    return 0;
}
