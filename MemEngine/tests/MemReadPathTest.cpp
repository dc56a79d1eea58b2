// The usual read of a number (minimum, maximum, step and value, the read that
// walks a memory) has a short path of its own. It must give, byte for byte,
// what the general path gives, and a value record must carry nothing beside
// its type's own bytes: callers copy and compare records whole.

#include "MemEngineTestSupport.h"

#include <cstring>

namespace {

// The bytes of the value union that a type code fills; the others stay zero.
ULONGLONG filledBytesOf(DWORD code)
{
    switch (code) {
    case 1: case 4: return 0xFF;
    case 2: case 5: return 0xFFFF;
    case 3: case 6: case 10: return 0xFFFFFFFF;
    default: return 0;
    }
}

TEST_F(MemEngine, TheUsualReadGivesTheGeneralReadsBytes)
{
    constexpr DWORD kAskWithText = 0x1B | 0x20; // the usual parts and the display text
    for (const TestDatabase& db : kTestDatabases) {
        SCOPED_TRACE(db.library);
        const tagKXCPTDBS& list = records(db);
        KXComPtr<IKXMemEngine> engine = createEngine();
        ASSERT_TRUE(engine);
        for (ULONG c = 0; c < list.count; ++c) {
            const WORD cptNumber = WORD(c + 1);
            ASSERT_EQ(engine->addCpt(cptNumber, &list.items[c]), S_OK);
            for (const TableParameter& p :
                 tableParameters(cptNumber, static_cast<const KXComponentDescriptor*>(list.items[c].descriptor))) {
                if (p.record->valueType == 0x0301)
                    continue;
                SCOPED_TRACE(p.record->name);
                HRESULT hr = E_FAIL;
                tagKXPRM usual = read(engine.get(), p.id, &hr);
                ASSERT_EQ(hr, S_OK);
                tagKXPRM general{};
                general.id = p.id;
                general.select = kAskWithText;
                ASSERT_EQ(engine->get(&KXMEM_PARAMETER, &general), S_OK);
                for (const int slot : {kxPrmMinSlot, kxPrmMaxSlot, kxPrmStepSlot, kxPrmValueSlot}) {
                    SCOPED_TRACE(testing::Message() << "slot " << slot);
                    const KXPRM_VAL& v = usual.vals[slot];
                    EXPECT_EQ(std::memcmp(&v, &general.vals[slot], sizeof v), 0);
                    EXPECT_EQ(v.reserved, 0u);
                    EXPECT_EQ(v.value.raw & ~filledBytesOf(v.type), 0u) << "type " << v.type;
                }
                EXPECT_EQ(usual.flags, general.flags);
                freePrmRecord(&usual);
                freePrmRecord(&general);
            }
        }
    }
}

} // namespace
