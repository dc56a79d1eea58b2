// The current-values file, byte for byte: a memory with a number and a text
// of its own saves exactly the bytes of the golden files, which an earlier
// build of the engine wrote, and loads them back into the same values.

#include "MemEngineTestSupport.h"
#include "TestPaths.h"

#include <QFile>

namespace {

struct GoldenMemory {
    KXComPtr<IKXMemEngine> engine;
    TableParameter number{};
    TableParameter text{};
};

} // namespace

class MemValuesFile : public MemEngine {
protected:
    static constexpr LONG kNumber = 3;
    static inline const QString kText = QStringLiteral("Bühne 1");

    // The number's component 1 (UVO4), the text's component 2 (the first
    // channel-label component), both at their defaults.
    void build(GoldenMemory& memory)
    {
        memory.engine = createEngine();
        ASSERT_TRUE(memory.engine);
        // Copies: the fixture's record lists move as they grow.
        ASSERT_GT(records(kTestDatabases[27]).count, 0u);
        const tagKXCPTDB labels = records(kTestDatabases[27]).items[0];
        const tagKXCPTDB amplifier = uvo4();
        ASSERT_EQ(memory.engine->addCpt(1, &amplifier), S_OK);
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
        for (const auto& [id, word] : {std::pair{saved.number.id, c.numberFlags}, {saved.text.id, c.textFlags}}) {
            if (!word)
                continue;
            tagKXPRM flags{};
            flags.id = id;
            flags.select = 0x100; // the attribute word only
            flags.flags = word;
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
        EXPECT_EQ(number.flags, c.numberFlags);
        freePrmRecord(&number);
        tagKXPRM text = read(loaded.engine.get(), loaded.text.id);
        ASSERT_EQ(text.vals[kxPrmValueSlot].type, DWORD(KXPrmType::Text));
        EXPECT_EQ(wideToString(text.vals[kxPrmValueSlot].value.str), kText);
        EXPECT_EQ(text.flags, c.textFlags);
        freePrmRecord(&text);
    }
}
