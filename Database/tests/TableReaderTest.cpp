// The readers over the generated tables of a few databases, and over a small
// hand-made component list where the shipped tables have no such case.

#include "AmplifierCallbacks.h"
#include "DisplayTexts.h"
#include "FirmComponentInfo.h"
#include "FirmResourceInfo.h"
#include "LcdText.h"
#include "SpkProc/SpkProcCallbacks.h"
#include "TagList.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

// Declared outside the unnamed namespace on purpose: inside it, these lines would declare new
// objects local to this file instead of naming the linked database modules.
extern const KXDatabaseModule kxDatabase_SpkProc;
extern const KXDatabaseModule kxDatabase_XbarMix;
extern const KXDatabaseModule kxDatabase_RLQ;
extern const KXDatabaseModule kxDatabase_GRx;
extern const KXDatabaseModule kxDatabase_GR6x;
extern const KXDatabaseModule kxDatabase_SetupRLQ;

namespace {

// Goes from index to display name to descriptor, so each use also exercises the lookup by name.
// The index must be in range: past the end the name is empty, and the alias test below shows that
// an empty name finds the first component.
const KXComponentDescriptor* descriptorOf(const FirmComponentInfo& info, int component)
{
    return static_cast<const KXComponentDescriptor*>(info.descriptorOf(info.displayName(component)));
}

// Returns the first element with exactly this name, or null. The tests mostly dereference the
// result at once, so the name has to exist in the table.
const KXElementEntry* elementNamed(const KXComponentDescriptor* descriptor, const char* name)
{
    for (std::uint32_t i = 0; i < descriptor->elementCount; ++i)
        if (std::strcmp(descriptor->elements[i].name, name) == 0)
            return &descriptor->elements[i];
    return nullptr;
}

// Same search as elementNamed, but parameters is an array of pointers, so the stored pointer is
// returned instead of the address of an array slot. The element itself must not be null.
const KXParameterRecord* parameterNamed(const KXElementEntry* element, const char* name)
{
    for (std::uint32_t i = 0; i < element->parameterCount; ++i)
        if (std::strcmp(element->parameters[i]->name, name) == 0)
            return element->parameters[i];
    return nullptr;
}

// The value of a 4-byte attribute of an attribute list, or -1 when it is absent.
std::int64_t attributeValue(const void* list, const char* name)
{
    // The list must not be null and must close with the end mark, because nothing else bounds the
    // loop.
    const auto* entry = static_cast<const unsigned char*>(list);
    for (;;) {
        const auto header = readTableValue<KXAttributeHeader>(entry);
        if (std::strncmp(header.name, kxAttributeEnd, sizeof header.name) == 0)
            return -1;
        // Reads four bytes whatever header.size says, so ask for 4-byte attributes only. The
        // 64-bit return type keeps a stored 0xFFFFFFFF, which comes back as 4294967295, apart from
        // the -1 for an absent name.
        if (std::strncmp(header.name, name, sizeof header.name) == 0)
            return readTableValue<std::uint32_t>(entry, sizeof header);
        entry += sizeof header + header.size;
    }
}

TEST(TableReaders, SpeakerProcessorComponentsAndDescriptors)
{
    const FirmComponentInfo info(kxDatabase_SpkProc.tableBlock);
    ASSERT_EQ(info.componentCount(), 6);
    // One byte per version number with the lowest byte zero: 30.00.01 packs to 1E 00 01 00.
    EXPECT_EQ(info.packedVersion(), 0x1E000100u);
    for (int way = 1; way <= 6; ++way) {
        SCOPED_TRACE(way);
        // Ways count from 1, components from 0.
        const int i = way - 1;
        // The two spaces belong to the name; lookups compare it exactly.
        EXPECT_EQ(info.displayName(i), QStringLiteral("Speaker Processor  %1 Way").arg(way));
        EXPECT_EQ(info.columnName(i, 0), QStringLiteral("way"));
        EXPECT_EQ(info.columnValue(i, 0), way);
        // One column only: the second reads 0.
        EXPECT_EQ(info.columnValue(i, 1), 0);
        EXPECT_TRUE(info.columnName(i, 1).isNull());
        EXPECT_EQ(info.functionListOf(info.displayName(i)), nullptr);

        const KXComponentDescriptor* descriptor = descriptorOf(info, i);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(QString::fromLatin1(descriptor->name), QStringLiteral("SpkProc_%1x1").arg(way));
        // 170 for one way and 108 more for each further way, so six ways take 170 + 5 * 108 = 710.
        EXPECT_EQ(descriptor->packedSize, 170u + 108u * std::uint32_t(i));
        EXPECT_EQ(descriptor->elementCount, 8u);
        // The way count sits in the upper 16 bits: three ways give 0x30000.
        EXPECT_EQ(descriptor->sizeN, std::uint32_t(way) << 16);
        EXPECT_EQ(descriptor->sizeM, 1u);
        ASSERT_NE(descriptor->cell, nullptr);
        EXPECT_EQ(*descriptor->cell, 0u);
        // Two 16-bit counts share this word. For three ways the PEQ holds 0x60003, six in the
        // upper half and the ways in the lower, while the Delay holds 0x10003.
        EXPECT_EQ(elementNamed(descriptor, "PEQ")->instances, 0x60000u | std::uint32_t(way));
        EXPECT_EQ(elementNamed(descriptor, "Delay")->instances, 0x10000u | std::uint32_t(way));
    }
    // Index 6 is one past the last component: the readers answer with an empty name and 0 rather
    // than reading on.
    EXPECT_EQ(info.displayName(6), QString());
    EXPECT_EQ(info.columnValue(6, 0), 0);
}

TEST(TableReaders, ParameterRecordsCarryTheirAttributes)
{
    const FirmComponentInfo info(kxDatabase_SpkProc.tableBlock);
    const KXComponentDescriptor* descriptor = descriptorOf(info, 0);

    const KXParameterRecord* level = parameterNamed(elementNamed(descriptor, "In"), "Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->valueType, 0x2u);
    EXPECT_EQ(level->minimum.i, -13801);
    EXPECT_EQ(level->maximum.i, 1000);
    EXPECT_STREQ(level->unit, "dB");
    // The two names share their first 13 characters, so finding both shows that the whole name is
    // compared, not just a prefix.
    EXPECT_EQ(attributeValue(level->attributes, "_LCD_DispType"), 0x4001);
    EXPECT_EQ(attributeValue(level->attributes, "_LCD_DispTypeR"), 0x4001);
    // The list is present but lacks this attribute, so -1 comes from reaching the end mark.
    EXPECT_EQ(attributeValue(level->attributes, "_MEM_EditProperty"), -1);

    const KXParameterRecord* frequency = parameterNamed(elementNamed(descriptor, "Band"), "LPFFrequency");
    EXPECT_EQ(frequency->valueType, 0x404u);
    // Float parameters keep their limits in the f member; reading i here would give the raw bits
    // as an integer.
    EXPECT_FLOAT_EQ(frequency->maximum.f, 20000.0f);
    EXPECT_FLOAT_EQ(frequency->defaultValue.f, 20000.0f);

    const KXParameterRecord* name = parameterNamed(elementNamed(descriptor, "Library"), "_LibNameBase");
    EXPECT_EQ(name->valueType, 0x301u);
    EXPECT_EQ(name->maximum.i, 24);
    // A text parameter has its default in the text member, while its maximum is still an integer.
    // Its type 0x301 is one that convertValue refuses.
    EXPECT_STREQ(name->defaultValue.text, "");
    EXPECT_EQ(attributeValue(name->attributes, "_MEM_EditProperty"), 1);

    const FirmComponentInfo setup(kxDatabase_SetupRLQ.tableBlock);
    const KXElementEntry* network = elementNamed(descriptorOf(setup, 0), "Network");
    const KXParameterRecord* address = parameterNamed(network, "_DeviceIpAddress");
    EXPECT_EQ(address->valueType, 0x102u);
    // One record can stand for several values: this address is a single parameter of four.
    EXPECT_EQ(address->arrayCount, 4u);
    EXPECT_EQ(network->instanceSize, 36u);
}

TEST(TableReaders, TablesPointAtTheFunctionsTheyName)
{
    const FirmComponentInfo spk(kxDatabase_SpkProc.tableBlock);
    const KXComponentDescriptor* descriptor = descriptorOf(spk, 0);
    // Comparing addresses proves that the table was linked to the intended function, which a check
    // for non-null would not.
    EXPECT_EQ(descriptor->initFn, &SpkProc::spkInit);
    EXPECT_EQ(descriptor->componentFn, &SpkProc::spkRecalc);
    EXPECT_EQ(descriptor->secondComponentFn, nullptr);
    // A function slot can hold a function of its own, the shared empty function or null. Band, In
    // and Center show all three between them, so code that calls through a slot still needs its
    // null check.
    EXPECT_EQ(elementNamed(descriptor, "Band")->elementFn, &SpkProc::spkBandElement);
    EXPECT_EQ(elementNamed(descriptor, "Band")->secondElementFn, &emptyElementFunction);
    EXPECT_EQ(elementNamed(descriptor, "In")->elementFn, nullptr);
    EXPECT_EQ(elementNamed(descriptor, "In")->secondElementFn, &emptyElementFunction);
    EXPECT_EQ(elementNamed(descriptor, "Center")->secondElementFn, nullptr);
    const KXParameterRecord* gain = parameterNamed(elementNamed(descriptor, "PEQ"), "Gain");
    EXPECT_EQ(gain->formatter, &lcdTextGain);
    EXPECT_EQ(parameterNamed(elementNamed(descriptor, "PEQ"), "Type")->formatter, &lcdTextEqType);
    EXPECT_EQ(parameterNamed(elementNamed(descriptor, "Limiter"), "Threshold")->formatter, nullptr);

    // The old contents make sure that the text compared below was really written by the formatter.
    char text[8] = "junk";
    // Gain is stored in hundredths: 1800 stands for 18.00 and is shown with one decimal as "18.0".
    // The 16-bit variable matches the type code 0x2 passed with it.
    const std::int16_t value = 1800;
    EXPECT_EQ(gain->formatter(text, sizeof text, &value, 0x2, 0), 0u);
    EXPECT_STREQ(text, "18.0");

    const FirmComponentInfo rlq(kxDatabase_RLQ.tableBlock);
    EXPECT_EQ(descriptorOf(rlq, 1)->secondComponentFn, &emptyComponentFunction);

    // GR6x publishes its element selection as a function attribute.
    const FirmComponentInfo gr6x(kxDatabase_GR6x.tableBlock);
    EXPECT_EQ(descriptorOf(gr6x, 0)->initFn, &gr6xInit);
    // From here the list is read by hand, one record at a time, to pin down its layout: header,
    // function pointer, closing header.
    const auto* list = static_cast<const unsigned char*>(gr6x.functionListOf(QStringLiteral("GR6x")));
    ASSERT_NE(list, nullptr);
    const auto entry = readTableValue<KXAttributeHeader>(list);
    EXPECT_STREQ(entry.name, "_FNC_ElmSelect");
    // The payload is a bare pointer, so the record's size follows the platform's pointer width.
    EXPECT_EQ(entry.size, sizeof(void*));
    const auto select = readTableValue<ElmSelectFn>(list, sizeof entry);
    ASSERT_NE(select, nullptr);
    // Nine element numbers plus the closing -1.
    EXPECT_EQ(select(0, 0, nullptr, nullptr), 10);
    // The next header starts right behind the pointer, and finding the end mark there proves that
    // the list has a single entry.
    EXPECT_STREQ(readTableValue<KXAttributeHeader>(list, sizeof entry + entry.size).name, "_END_");
    EXPECT_EQ(descriptorOf(gr6x, 0)->elementCount, 14u);
}

TEST(TableReaders, ResourceDescriptions)
{
    const FirmResourceInfo spk(kxDatabase_SpkProc.tableBlock);
    EXPECT_EQ(spk.typeText(), QStringLiteral("SpkProc"));
    EXPECT_TRUE(spk.ioTypeText().isEmpty());
    EXPECT_EQ(spk.infoWord0(0), 1);
    EXPECT_EQ(spk.infoWord1(0), 1);
    EXPECT_EQ(spk.infoWord2(0), 0);
    EXPECT_EQ(spk.infoWord3(0), 4);
    ASSERT_EQ(spk.typeCount(0), 1);
    // The type id is handed out as text, not as a number.
    EXPECT_EQ(spk.typeId(0, 0), QStringLiteral("7"));
    EXPECT_EQ(spk.typeName(0, 0), QStringLiteral("Mixer"));
    const char* names[] = {"step", "TBRAM", "TRAM", "SDRAM", "DGT", "DTR"};
    // Both rows follow the order of names. From one way to six all the amounts grow except SDRAM,
    // which stays at 48001.
    const std::uint32_t oneWay[] = {61, 3, 21, 48001, 1, 1};
    const std::uint32_t sixWays[] = {307, 9, 107, 48001, 3, 3};
    ASSERT_EQ(spk.valueCount(0, 0), 6);
    for (int v = 0; v < 6; ++v) {
        SCOPED_TRACE(names[v]);
        EXPECT_EQ(spk.valueName(0, 0, v), QLatin1String(names[v]));
        EXPECT_EQ(spk.valueOf(0, 0, v), oneWay[v]);
        // Component 5 is the six-way processor; the value names are the same index for index, so
        // one loop covers both.
        EXPECT_EQ(spk.valueOf(5, 0, v), sixWays[v]);
    }
    // Value 6 and type 1 are each one past the end, and give a null name and 0.
    EXPECT_TRUE(spk.valueName(0, 0, 6).isNull());
    EXPECT_EQ(spk.valueOf(0, 1, 0), 0u);

    const FirmResourceInfo mixer(kxDatabase_XbarMix.tableBlock);
    EXPECT_EQ(mixer.infoWord0(10), 8); // "XbarMix_8x8"
    EXPECT_EQ(mixer.valueOf(10, 0, 0), 59u);
    EXPECT_EQ(mixer.valueOf(10, 0, 1), 16u);
    // This component spreads its needs over four types, each with five values, so the type index
    // matters here, unlike in the speaker processor with its single type.
    ASSERT_EQ(mixer.typeCount(31), 4); // "XbarMix_64x64"
    for (int g = 0; g < 4; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(mixer.valueCount(31, g), 5);
        EXPECT_EQ(mixer.valueOf(31, g, 0), 559u);
        // Index 4 is the last of the five values, so this also checks that the reader steps
        // correctly from one type's values to the next type's.
        EXPECT_EQ(mixer.valueName(31, g, 4), QStringLiteral("DSP7"));
    }

    // Amplifier tables carry no resource list: reading stops, the type text stays.
    const FirmResourceInfo amplifier(kxDatabase_GRx.tableBlock);
    EXPECT_EQ(amplifier.typeText(), QStringLiteral("GRx"));
    EXPECT_EQ(amplifier.typeCount(0), 0);
}

// A two-component list named the older way, with no function-list array.
struct DuckingTables {
    // Links the members to one another by address: the rows point at descriptors, and the block
    // points at list. A copy would still point into the object it was copied from, so use the
    // object where it was built.
    DuckingTables()
    {
        for (int i = 0; i < 2; ++i) {
            // Zeroed apart from the display name, which is all that the lookups of this test need.
            descriptors[i] = {};
            descriptors[i].displayName = i == 0 ? "Ducking  Mono" : "Ducking  Stereo";
        }
        // A null closes the column names, and the 0 after the two rows closes the rows where a
        // third descriptor pointer would stand. The last null says that there are no function
        // lists.
        list = {"Ducking", {"Input", nullptr}, {{&descriptors[0], {0x10001}}, {&descriptors[1], {0xFFFF}}}, 0, nullptr};
        // Eight characters fill the version without a terminator.
        std::memcpy(block.version, "30.00.00", 8);
        const void* address = &list;
        // Copies the address as raw bytes into the field at its offset, so no conversion to the
        // field's declared type is needed.
        std::memcpy(reinterpret_cast<unsigned char*>(&block) + offsetof(KXTableBlockHeader, componentList), &address,
                    sizeof address);
    }
    KXComponentDescriptor descriptors[2];
    // Mirrors in memory the component list that FirmComponentInfo walks, so the order and width of
    // these members must not change on their own.
    struct {
        const char* typeText;
        const char* columns[2];
        struct {
            const KXComponentDescriptor* descriptor;
            // Pointer-sized, so each row is two equal words with no padding between them.
            std::uintptr_t values[1];
        } rows[2];
        std::uintptr_t rowsEnd;
        const void* functionLists;
    } list;
    KXTableBlockHeader block{};
};

TEST(TableReaders, LookupByNameWithTheDuckerAlias)
{
    const DuckingTables tables;
    const FirmComponentInfo info(&tables.block);
    ASSERT_EQ(info.componentCount(), 2);
    // The tables say "Ducking", yet the name "Ducker" finds the same descriptors; the table's own
    // spelling keeps working too.
    EXPECT_EQ(info.descriptorOf(QStringLiteral("Ducker  Mono")), &tables.descriptors[0]);
    EXPECT_EQ(info.descriptorOf(QStringLiteral("Ducker  Stereo")), &tables.descriptors[1]);
    EXPECT_EQ(info.descriptorOf(QStringLiteral("Ducking  Stereo")), &tables.descriptors[1]);
    // An empty name means the first component.
    EXPECT_EQ(info.descriptorOf(QString()), &tables.descriptors[0]);
    // The alias does not loosen the match: one space instead of two, or lower case, finds nothing.
    EXPECT_EQ(info.descriptorOf(QStringLiteral("Ducker Mono")), nullptr);
    EXPECT_EQ(info.descriptorOf(QStringLiteral("ducking  mono")), nullptr);
    // The names are known here, but the table has no function-list array, so null is the answer
    // for the alias and the real name alike.
    EXPECT_EQ(info.functionListOf(QStringLiteral("Ducker  Mono")), nullptr);
    EXPECT_EQ(info.functionListOf(QStringLiteral("Ducking  Mono")), nullptr);
    // Only the low 16 bits of a column word count.
    EXPECT_EQ(info.columnValue(0, 0), 1);
    // The low half is taken as unsigned, giving 65535 and not -1. In the row before, 0x10001 loses
    // its upper half and reads 1.
    EXPECT_EQ(info.columnValue(1, 0), 0xFFFF);
}

TEST(TableReaders, MissingTablesLeaveTheReadersEmpty)
{
    // Without a table block the readers must still be constructible and answer with zeros, nulls
    // and empty texts.
    const FirmComponentInfo none(nullptr);
    EXPECT_EQ(none.componentCount(), 0);
    EXPECT_EQ(none.descriptorOf(QString()), nullptr);
    EXPECT_EQ(none.packedVersion(), 0u);

    // A zeroed block goes one step further: the block exists, but its component list is null.
    KXTableBlockHeader block{};
    const FirmComponentInfo noList(&block);
    EXPECT_EQ(noList.componentCount(), 0);
    const FirmResourceInfo noResources(nullptr);
    EXPECT_TRUE(noResources.typeText().isEmpty());
    EXPECT_EQ(noResources.infoWord0(0), 0);
}

} // namespace
