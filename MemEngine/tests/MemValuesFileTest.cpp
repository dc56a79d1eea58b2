// The current-values file, byte for byte: a memory with a number and a text
// of its own saves exactly the bytes of the golden files, which an earlier
// build of the engine wrote, and loads them back into the same values.

#include "MemEngineTestSupport.h"
#include "MemFile.h"
#include "TestPaths.h"

#include <QDataStream>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

struct GoldenMemory {
    KXComPtr<IKXMemEngine> engine;
    TableParameter number{};
    TableParameter text{};
};

} // namespace

class MemValuesFile : public MemEngine {
protected:
    // Saves `component` with a value and a flag word of its own at each of
    // its addresses and loads it into another memory.
    void roundTrip(const tagKXCPTDB& component);

    static constexpr LONG kNumber = 3;
    static inline const QString kText = QStringLiteral("Bühne 1");

    // The number's component 1 (UVO4), the text's component 2 (the first
    // channel-label component), both at their defaults.
    void build(GoldenMemory& memory, bool logic = false)
    {
        memory.engine = createEngine();
        ASSERT_TRUE(memory.engine);
        // Copies: the fixture's record lists move as they grow.
        ASSERT_GT(records(kTestDatabases[27]).count, 0u);
        const tagKXCPTDB labels = records(kTestDatabases[27]).items[0];
        const tagKXCPTDB amplifier = uvo4();
        // At its table defaults, as the golden files were written: its
        // logic's initial values would move some of them.
        const PlainComponent plain(amplifier);
        ASSERT_EQ(memory.engine->addCpt(1, logic ? &amplifier : &plain.record), S_OK);
        ASSERT_EQ(memory.engine->addCpt(2, &labels), S_OK);
        ASSERT_TRUE(findParameter(
            1, amplifier,
            [](const KXParameterRecord& r) { return isSmallInteger(r) && r.minimum.i + kNumber < r.maximum.i; },
            memory.number));
        ASSERT_TRUE(findParameter(
            2, labels, [](const KXParameterRecord& r) { return r.valueType == 0x0301 && r.maximum.i >= 8; },
            memory.text));
    }
};

// The second file also holds attribute words on both values, so that the
// flags of the presets section are written as the earlier build wrote them.
TEST_F(MemValuesFile, SavesTheGoldenBytesAndLoadsThemBack)
{
    const struct {
        const char* file;
        DWORD numberFlags;
        DWORD textFlags;
    } cases[] = {
        {MEM_GOLDEN_CURRENT_VALUES, 0, 0},
        {MEM_GOLDEN_CURRENT_VALUES_FLAGS, 0x00010003, 0x00020006},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QFile file(QString::fromUtf8(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray golden = file.readAll();

        GoldenMemory saved;
        build(saved);
        ASSERT_EQ(write(saved.engine.get(), saved.number.id, i32(saved.number.record->minimum.i + kNumber)), S_OK);
        ASSERT_EQ(writeText(saved.engine.get(), saved.text.id, kText), S_OK);
        // Each word written as a read-modify-write of a listed number hands
        // it back, with the link bit such a read derives: nothing stores it.
        for (const auto& [id, word] : {std::pair{saved.number.id, c.numberFlags}, {saved.text.id, c.textFlags}}) {
            tagKXPRM flags{};
            flags.id = id;
            flags.select = 0x100; // the attribute word only
            flags.flags = word | kLinkableAttribute;
            ASSERT_EQ(saved.engine->set(&KXMEM_PARAMETER, &flags), S_OK);
        }
        // Twice: the second save is built where the first one was.
        for (int round = 0; round < 2; ++round) {
            tagKXPRESET buffer{};
            ASSERT_EQ(saved.engine->get(&KXMEM_CURRENT_DATA, &buffer), S_OK);
            const QByteArray bytes(reinterpret_cast<const char*>(buffer.data), int(buffer.size));
            CoTaskMemFree(buffer.data);
            EXPECT_EQ(bytes.size(), golden.size());
            EXPECT_TRUE(bytes == golden) << "the saved bytes differ from the golden file";
        }

        GoldenMemory loaded;
        build(loaded);
        QByteArray in = golden;
        tagKXPRESET record{DWORD(in.size()), reinterpret_cast<BYTE*>(in.data()), 0};
        ASSERT_EQ(loaded.engine->set(&KXMEM_RECALL_DATA, &record), S_OK);
        tagKXPRM number = read(loaded.engine.get(), loaded.number.id);
        EXPECT_EQ(::number(number.vals[kxPrmValueSlot]), double(loaded.number.record->minimum.i + kNumber));
        EXPECT_EQ(number.flags, c.numberFlags); // an internal "_" parameter
        freePrmRecord(&number);
        tagKXPRM text = read(loaded.engine.get(), loaded.text.id);
        ASSERT_EQ(text.vals[kxPrmValueSlot].type, DWORD(KXPrmType::Text));
        EXPECT_EQ(wideToString(text.vals[kxPrmValueSlot].value.str), kText);
        EXPECT_EQ(text.flags, c.textFlags);
        freePrmRecord(&text);

        // A file written before the components ran their own logic opens
        // into one that does as it was: no value moves, and it saves the
        // same bytes again.
        GoldenMemory current;
        build(current, true);
        const KXPRM_ID firstPatch{1, 3, 0, 0, 1, 0, 0}; // KOBLPatch[0]._SourceCh: 1 in a new unit
        tagKXPRM fresh = read(current.engine.get(), firstPatch);
        EXPECT_EQ(::number(fresh.vals[kxPrmValueSlot]), 1);
        freePrmRecord(&fresh);
        QByteArray again = golden;
        tagKXPRESET old{DWORD(again.size()), reinterpret_cast<BYTE*>(again.data()), 0};
        ASSERT_EQ(current.engine->set(&KXMEM_RECALL_DATA, &old), S_OK);
        tagKXPRM patch = read(current.engine.get(), firstPatch);
        EXPECT_EQ(::number(patch.vals[kxPrmValueSlot]), 0) << "the file's value stands";
        freePrmRecord(&patch);
        tagKXPRESET resaved{};
        ASSERT_EQ(current.engine->get(&KXMEM_CURRENT_DATA, &resaved), S_OK);
        EXPECT_TRUE(QByteArray(reinterpret_cast<const char*>(resaved.data), int(resaved.size)) == golden);
        CoTaskMemFree(resaved.data);
    }
}

namespace {

// A current-values buffer with its values section taken apart record by
// record, so that a test can write what an earlier or damaged build might
// have: the other sections are kept as they are.
struct ValuesFile {
    struct Record {
        WORD elm, x, y, prm;
        DWORD index;
        quint8 code;
        QByteArray value; // a number's 8 bytes, or a text's length and UTF-8
    };
    struct Component {
        quint32 number;
        QString name;
        std::vector<Record> records;
    };
    std::vector<Component> components;
    QList<MemFile::Part> others;

    static QByteArray numberBytes(double value)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << value;
        return bytes;
    }
    static QByteArray textBytes(const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << quint16(utf8.size());
        out.writeRawData(utf8.constData(), int(utf8.size()));
        return bytes;
    }

    static ValuesFile parse(const QByteArray& buffer)
    {
        ValuesFile file;
        QByteArray payload;
        QList<MemFile::Part> parts;
        QString error;
        EXPECT_TRUE(MemFile::unwrap(buffer, MemFile::Kind::CurrentValues, payload, error)) << error.toStdString();
        EXPECT_TRUE(MemFile::unpackSections(payload, parts, error)) << error.toStdString();
        for (const MemFile::Part& part : parts) {
            if (part.tag != quint16(MemFile::Section::Values)) {
                file.others.append(part);
                continue;
            }
            QDataStream in(part.bytes);
            in.setByteOrder(QDataStream::LittleEndian);
            while (!in.atEnd()) {
                Component c{};
                quint32 count = 0;
                in >> c.number;
                c.name = QString::fromUtf8(readFileText(in));
                in >> count;
                for (quint32 i = 0; i < count; ++i) {
                    Record r{};
                    in >> r.elm >> r.x >> r.y >> r.prm >> r.index >> r.code;
                    if (r.code == KXPrmType::Text) {
                        r.value = textBytes(QString::fromUtf8(readFileText(in)));
                    } else {
                        r.value.resize(8);
                        in.readRawData(r.value.data(), 8);
                    }
                    c.records.push_back(r);
                }
                file.components.push_back(c);
            }
            EXPECT_EQ(in.status(), QDataStream::Ok);
        }
        return file;
    }

    [[nodiscard]] QByteArray build() const
    {
        QByteArray values;
        QDataStream out(&values, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        for (const Component& c : components) {
            const QByteArray name = textBytes(c.name);
            out << c.number;
            out.writeRawData(name.constData(), int(name.size()));
            out << quint32(c.records.size());
            for (const Record& r : c.records) {
                out << r.elm << r.x << r.y << r.prm << r.index << r.code;
                out.writeRawData(r.value.constData(), int(r.value.size()));
            }
        }
        QList<MemFile::Part> parts{{quint16(MemFile::Section::Values), values}};
        parts.append(others);
        return MemFile::wrapSections(MemFile::Kind::CurrentValues, parts);
    }

    // The record of `id` in component `index`; the test fails without one.
    size_t find(size_t component, const KXPRM_ID& id) const
    {
        const std::vector<Record>& records = components[component].records;
        for (size_t i = 0; i < records.size(); ++i) {
            const Record& r = records[i];
            if (r.elm == id.elm && r.x == id.x && r.y == id.y && r.prm == id.prm && r.index == id.index)
                return i;
        }
        ADD_FAILURE() << "no record for the address";
        return 0;
    }
};

} // namespace

// A file holds the records of every slot in the order the memory saves them,
// and the load takes such a run without looking each address up. Whatever
// else a file holds must load as any record does: each case edits the golden
// file (the number at minimum + 3, the text "Bühne 1") and loads it into a
// memory holding minimum + 1 and "x", so that a value kept shows.
TEST_F(MemValuesFile, RecordsOutsideTheSavedOrderOrRangeLoadAsAnyRecordDoes)
{
    QFile golden(QString::fromUtf8(MEM_GOLDEN_CURRENT_VALUES));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray bytes = golden.readAll();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    using Edit = std::function<void(ValuesFile&, const GoldenMemory&)>;
    const auto setNumber = [](double value) {
        return [value](ValuesFile& f, const GoldenMemory& m) {
            f.components[0].records[f.find(0, m.number.id)].value = ValuesFile::numberBytes(value);
        };
    };
    const auto minimum = [](const GoldenMemory& m) { return double(m.number.record->minimum.i); };
    const struct {
        const char* name;
        Edit edit;
        // The number expected: minimum + this, rounded half away from zero and
        // kept between minimum and maximum; the text expected.
        double number;
        QString text;
        HRESULT result = S_OK;
        // A minimum of the memory's own table, over the database's.
        double ownMinimum = 0;
    } cases[] = {
        {"as saved", [](ValuesFile&, const GoldenMemory&) {}, 3, kText},
        {"above the maximum",
         [&](ValuesFile& f, const GoldenMemory& m) { setNumber(double(m.number.record->maximum.i) + 1000)(f, m); }, 1e9,
         kText},
        {"half way up to the next whole number",
         [&](ValuesFile& f, const GoldenMemory& m) { setNumber(minimum(m) + 2.5)(f, m); }, 3, kText},
        {"just below half way", [&](ValuesFile& f, const GoldenMemory& m) { setNumber(minimum(m) + 2.4999)(f, m); }, 2,
         kText},
        {"not a number", setNumber(nan), 1, kText},
        {"infinite", setNumber(inf), 1, kText},
        {"under another number type code",
         [](ValuesFile& f, const GoldenMemory& m) {
             f.components[0].records[f.find(0, m.number.id)].code = quint8(KXPrmType::Double);
         },
         3, kText},
        {"as a text that holds a number",
         [&](ValuesFile& f, const GoldenMemory& m) {
             ValuesFile::Record& r = f.components[0].records[f.find(0, m.number.id)];
             r.code = quint8(KXPrmType::Text);
             r.value = ValuesFile::textBytes(QString::number(minimum(m) + 2));
         },
         2, kText},
        {"after a record of an address the component lacks",
         [](ValuesFile& f, const GoldenMemory& m) {
             std::vector<ValuesFile::Record>& records = f.components[0].records;
             ValuesFile::Record stray = records[f.find(0, m.number.id)];
             stray.prm = 999;
             records.insert(records.begin() + std::ptrdiff_t(f.find(0, m.number.id)), stray);
         },
         3, kText},
        {"twice, the second time another value",
         [&](ValuesFile& f, const GoldenMemory& m) {
             std::vector<ValuesFile::Record>& records = f.components[0].records;
             ValuesFile::Record again = records[f.find(0, m.number.id)];
             again.value = ValuesFile::numberBytes(minimum(m) + 2);
             records.push_back(again);
         },
         2, kText},
        {"left out, the records cut short before it",
         [](ValuesFile& f, const GoldenMemory& m) {
             std::vector<ValuesFile::Record>& records = f.components[0].records;
             records.resize(f.find(0, m.number.id));
         },
         1, kText},
        {"below the memory's own minimum", setNumber(0), 2, kText, S_OK, 2},
        // The table came after the value: the slot holds what the file
        // holds, and only the rule tells that it changes.
        {"the value the memory holds, below the memory's own minimum",
         [&](ValuesFile& f, const GoldenMemory& m) { setNumber(minimum(m) + 1)(f, m); }, 2, kText, S_OK, 2},
        {"with a text longer than its parameter takes",
         [](ValuesFile& f, const GoldenMemory& m) {
             f.components[1].records[f.find(1, m.text.id)].value =
                 ValuesFile::textBytes(QString(int(m.text.record->maximum.i) + 1, QLatin1Char('a')));
         },
         3, QStringLiteral("x")},
        {"with the text's component under another name",
         [](ValuesFile& f, const GoldenMemory&) { f.components[1].name = QStringLiteral("Another"); }, 3,
         QStringLiteral("x")},
        // Values are stored as they are read: a section after them that fails
        // must put every one of them back.
        {"with a links section that overruns its data",
         [](ValuesFile& f, const GoldenMemory&) {
             for (MemFile::Part& part : f.others) {
                 if (part.tag == quint16(MemFile::Section::Links))
                     part.bytes = QByteArray("\x05", 1);
             }
         },
         1, QStringLiteral("x"), E_INVALIDARG},
        {"with a presets section that overruns its data",
         [](ValuesFile& f, const GoldenMemory&) {
             for (MemFile::Part& part : f.others) {
                 if (part.tag == quint16(MemFile::Section::Presets))
                     part.bytes.chop(1);
             }
         },
         1, QStringLiteral("x"), E_INVALIDARG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GoldenMemory memory;
        build(memory);
        ASSERT_EQ(write(memory.engine.get(), memory.number.id, i32(LONG(minimum(memory) + 1))), S_OK);
        ASSERT_EQ(writeText(memory.engine.get(), memory.text.id, QStringLiteral("x")), S_OK);
        if (c.ownMinimum != 0) {
            // Saved first, so that the memory has walked its slots before
            // the table changes their range rule.
            tagKXPRESET saved{};
            ASSERT_EQ(memory.engine->get(&KXMEM_CURRENT_DATA, &saved), S_OK);
            CoTaskMemFree(saved.data);
            const KXPRM_ID& id = memory.number.id;
            Table minimums({QStringLiteral("%1/%2/%3/%4/%5/%6/%7")
                                .arg(id.cpt)
                                .arg(id.elm)
                                .arg(id.x)
                                .arg(id.y)
                                .arg(id.prm)
                                .arg(id.index)
                                .arg(minimum(memory) + c.ownMinimum)});
            DWORD area[54] = {};
            ASSERT_EQ(memory.engine->setStrings(&KXMEM_PARAMETER_MINIMUMS, area, &minimums.list), S_OK);
        }

        ValuesFile file = ValuesFile::parse(bytes);
        ASSERT_EQ(file.components.size(), 2u);
        c.edit(file, memory);
        QByteArray in = file.build();
        tagKXPRESET record{DWORD(in.size()), reinterpret_cast<BYTE*>(in.data()), 0};
        EXPECT_EQ(memory.engine->set(&KXMEM_RECALL_DATA, &record), c.result);

        tagKXPRM number = read(memory.engine.get(), memory.number.id);
        const double expected = std::clamp(std::round(minimum(memory) + c.number), minimum(memory),
                                           double(memory.number.record->maximum.i));
        EXPECT_EQ(::number(number.vals[kxPrmValueSlot]), expected);
        freePrmRecord(&number);
        tagKXPRM text = read(memory.engine.get(), memory.text.id);
        EXPECT_EQ(wideToString(text.vals[kxPrmValueSlot].value.str), c.text);
        freePrmRecord(&text);
    }
}

// A value stored while the memory's own minimum reached below the
// database's: once that minimum is gone, the same value read from a file
// is brought back within the database's range, although it equals what the
// slot holds.
TEST_F(MemValuesFile, AValueStoredUnderALowerOwnMinimumComesBackWithinTheDatabasesRange)
{
    KXComPtr<IKXMemEngine> engine = createEngine();
    ASSERT_TRUE(engine);
    const tagKXCPTDB amplifier = uvo4();
    ASSERT_EQ(engine->addCpt(1, &amplifier), S_OK);
    TableParameter signedNumber{};
    ASSERT_TRUE(findParameter(
        1, amplifier,
        [](const KXParameterRecord& r) {
            return (r.valueType == 0x0002 || r.valueType == 0x0004) && r.minimum.i > -30000
                   && r.minimum.i + 5 < r.maximum.i;
        },
        signedNumber));
    const KXPRM_ID& id = signedNumber.id;
    const LONG minimum = signedNumber.record->minimum.i;
    const auto ownMinimums = [&](const QStringList& entries) {
        Table table(entries);
        DWORD area[54] = {};
        return engine->setStrings(&KXMEM_PARAMETER_MINIMUMS, area, &table.list);
    };
    const QString address =
        QStringLiteral("%1/%2/%3/%4/%5/%6").arg(id.cpt).arg(id.elm).arg(id.x).arg(id.y).arg(id.prm).arg(id.index);
    ASSERT_EQ(ownMinimums({address + QStringLiteral("/%1").arg(minimum - 5)}), S_OK);
    ASSERT_EQ(write(engine.get(), id, i32(minimum - 3)), S_OK);
    tagKXPRESET saved{};
    ASSERT_EQ(engine->get(&KXMEM_CURRENT_DATA, &saved), S_OK);
    ASSERT_EQ(ownMinimums({}), S_OK);
    tagKXPRM before = read(engine.get(), id);
    EXPECT_EQ(::number(before.vals[kxPrmValueSlot]), minimum - 3) << "the slot keeps what it held";
    freePrmRecord(&before);

    EXPECT_EQ(engine->set(&KXMEM_RECALL_DATA, &saved), S_OK);
    tagKXPRM after = read(engine.get(), id);
    EXPECT_EQ(::number(after.vals[kxPrmValueSlot]), minimum);
    freePrmRecord(&after);
    CoTaskMemFree(saved.data);
}

// The first and last instance of every parameter of a component with many
// instances, each with a value (a text parameter a text of its own) and a
// flag word of its own, come back whole into another memory: the save's walk
// and the load's run over the slots must meet every slot where the other one
// left it, and the texts, which lie apart from the numbers, must stay with
// their slots. The other memory's copy of the component keeps its own texts
// until then.
void MemValuesFile::roundTrip(const tagKXCPTDB& component)
{
    // An element of one instance gives the same address twice.
    std::vector<TableParameter> addresses =
        tableParameters(1, static_cast<const KXComponentDescriptor*>(component.descriptor));
    addresses.erase(std::unique(addresses.begin(), addresses.end(),
                                [](const TableParameter& a, const TableParameter& b) {
                                    return std::memcmp(&a.id, &b.id, sizeof a.id) == 0;
                                }),
                    addresses.end());
    // A text parameter at every instance between its first and last too.
    const auto* descriptor = static_cast<const KXComponentDescriptor*>(component.descriptor);
    for (std::uint32_t e = 0; e < descriptor->elementCount; ++e) {
        const KXElementEntry& element = descriptor->elements[e];
        const auto [channels, perChannel] = instanceGrid(element);
        for (std::uint32_t p = 0; p < element.parameterCount; ++p) {
            const KXParameterRecord* r = element.parameters[p];
            for (DWORD k = 1; r->valueType == 0x0301 && k + 1 < DWORD(channels) * perChannel; ++k)
                addresses.push_back({{1, WORD(e + 1), WORD(k % channels), WORD(k / channels), WORD(p + 1), 0, 0}, r});
        }
    }
    KXComPtr<IKXMemEngine> saved = createEngine();
    KXComPtr<IKXMemEngine> loaded = createEngine();
    ASSERT_TRUE(saved && loaded);
    ASSERT_EQ(saved->addCpt(1, &component), S_OK);
    ASSERT_EQ(loaded->addCpt(1, &component), S_OK);
    const auto valueFor = [](const TableParameter& p, size_t i) {
        return LONG(p.record->minimum.i + 1 + LONG(i % size_t(p.record->maximum.i - p.record->minimum.i)));
    };
    const auto changes = [](const TableParameter& p) {
        return isSmallInteger(*p.record) && p.record->maximum.i - p.record->minimum.i > 1;
    };
    const auto isText = [](const TableParameter& p) {
        return p.record->valueType == 0x0301 && p.record->maximum.i > 0;
    };
    const auto textFor = [](const TableParameter& p, size_t i) {
        return QStringLiteral("%1").arg(i).right(int(p.record->maximum.i));
    };
    const auto textOf = [](IKXMemEngine* engine, const KXPRM_ID& id) {
        tagKXPRM record = read(engine, id);
        const QString text = record.vals[kxPrmValueSlot].type == KXPrmType::Text
                                 ? wideToString(record.vals[kxPrmValueSlot].value.str)
                                 : QStringLiteral("<not a text>");
        freePrmRecord(&record);
        return text;
    };
    size_t written = 0;
    for (size_t i = 0; i < addresses.size(); ++i) {
        const TableParameter& p = addresses[i];
        if (changes(p)) {
            ASSERT_EQ(write(saved.get(), p.id, i32(valueFor(p, i))), S_OK);
            ++written;
        }
        if (isText(p)) {
            ASSERT_EQ(writeText(saved.get(), p.id, textFor(p, i)), S_OK);
            ++written;
        }
        // Every word set once first, so that a third of them are cleared.
        tagKXPRM flags{};
        flags.id = p.id;
        flags.select = 0x100;
        flags.flags = 0x00020000;
        ASSERT_EQ(saved->set(&KXMEM_PARAMETER, &flags), S_OK);
        flags.flags = i % 3 ? DWORD(0x00010000 | i) : 0;
        ASSERT_EQ(saved->set(&KXMEM_PARAMETER, &flags), S_OK);
    }
    ASSERT_GE(written, 4u);
    for (const TableParameter& p : addresses) {
        if (isText(p))
            EXPECT_EQ(textOf(loaded.get(), p.id), QString::fromLatin1(p.record->defaultValue.text));
    }
    ASSERT_TRUE(std::any_of(addresses.begin(), addresses.end(), [](const TableParameter& p) {
        return p.id.x > 0 || p.id.y > 0;
    })) << "the component has elements of several instances";

    tagKXPRESET buffer{};
    ASSERT_EQ(saved->get(&KXMEM_CURRENT_DATA, &buffer), S_OK);
    EXPECT_EQ(loaded->set(&KXMEM_RECALL_DATA, &buffer), S_OK);
    // The loaded memory saves the same bytes, its flag words as they came.
    tagKXPRESET again{};
    ASSERT_EQ(loaded->get(&KXMEM_CURRENT_DATA, &again), S_OK);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(again.data), int(again.size)),
              QByteArray(reinterpret_cast<const char*>(buffer.data), int(buffer.size)));
    CoTaskMemFree(again.data);
    CoTaskMemFree(buffer.data);
    for (size_t i = 0; i < addresses.size(); ++i) {
        const TableParameter& p = addresses[i];
        SCOPED_TRACE(i);
        tagKXPRM want = read(saved.get(), p.id);
        tagKXPRM got = read(loaded.get(), p.id);
        ASSERT_EQ(got.vals[kxPrmValueSlot].type, want.vals[kxPrmValueSlot].type);
        if (want.vals[kxPrmValueSlot].type == KXPrmType::Text)
            EXPECT_EQ(wideToString(got.vals[kxPrmValueSlot].value.str),
                      wideToString(want.vals[kxPrmValueSlot].value.str));
        else
            EXPECT_EQ(got.vals[kxPrmValueSlot].value.raw, want.vals[kxPrmValueSlot].value.raw);
        if (changes(p)) {
            EXPECT_EQ(::number(got.vals[kxPrmValueSlot]), double(valueFor(p, i)));
        }
        if (isText(p))
            EXPECT_EQ(textOf(loaded.get(), p.id), textFor(p, i));
        const DWORD derived = p.record->valueType != 0x0301 && p.record->name[0] != '_' ? kLinkableAttribute : 0u;
        EXPECT_EQ(got.flags, (i % 3 ? DWORD(0x00010000 | i) : 0u) | derived);
        freePrmRecord(&want);
        freePrmRecord(&got);
    }
}

TEST_F(MemValuesFile, EveryInstancesValuesAndFlagWordsComeBack)
{
    // Copies: the fixture's record lists move as they grow. The amplifier,
    // and the largest crossbar (64 x 64 crosspoints), whose elements run
    // over many spans of instances; and a channel-label component, whose
    // texts lie in many instances.
    const tagKXCPTDBS& crossbars = records(kTestDatabases[19]); // XbarMix
    ASSERT_GT(crossbars.count, 0u);
    const tagKXCPTDB crossbar = crossbars.items[crossbars.count - 1];
    ASSERT_GT(records(kTestDatabases[27]).count, 0u);
    const tagKXCPTDB labels = records(kTestDatabases[27]).items[records(kTestDatabases[27]).count - 1];
    const tagKXCPTDB components[] = {uvo4(), crossbar, labels};
    for (const tagKXCPTDB& component : components) {
        SCOPED_TRACE(wideToString(component.name).toStdString());
        roundTrip(component);
    }
}
