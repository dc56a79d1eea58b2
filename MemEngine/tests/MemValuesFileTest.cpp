// The current-values file, byte for byte: a memory with a number and a text
// of its own saves exactly the bytes of the golden file, which an earlier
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

TEST_F(MemValuesFile, SavesTheGoldenBytesAndLoadsThemBack)
{
    QFile file(QString::fromUtf8(MEM_GOLDEN_CURRENT_VALUES));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray golden = file.readAll();

    GoldenMemory saved;
    build(saved);
    ASSERT_EQ(write(saved.engine.get(), saved.number.id, i32(saved.number.record->minimum.i + kNumber)), S_OK);
    ASSERT_EQ(writeText(saved.engine.get(), saved.text.id, kText), S_OK);
    tagKXPRESET buffer{};
    ASSERT_EQ(saved.engine->get(&KXMEM_CURRENT_DATA, &buffer), S_OK);
    const QByteArray bytes(reinterpret_cast<const char*>(buffer.data), int(buffer.size));
    CoTaskMemFree(buffer.data);
    EXPECT_EQ(bytes.size(), golden.size());
    EXPECT_TRUE(bytes == golden) << "the saved bytes differ from the golden file";

    GoldenMemory loaded;
    build(loaded);
    QByteArray in = golden;
    tagKXPRESET record{DWORD(in.size()), reinterpret_cast<BYTE*>(in.data()), 0};
    ASSERT_EQ(loaded.engine->set(&KXMEM_RECALL_DATA, &record), S_OK);
    tagKXPRM number = read(loaded.engine.get(), loaded.number.id);
    EXPECT_EQ(::number(number.vals[kxPrmValueSlot]), double(loaded.number.record->minimum.i + kNumber));
    freePrmRecord(&number);
    tagKXPRM text = read(loaded.engine.get(), loaded.text.id);
    ASSERT_EQ(text.vals[kxPrmValueSlot].type, DWORD(KXPrmType::Text));
    EXPECT_EQ(wideToString(text.vals[kxPrmValueSlot].value.str), kText);
    freePrmRecord(&text);
}
