/*
 * Follows the tags of a table block down to its chip groups and copies what it finds into lists,
 * so that the index-based getters never go back to the tables. The constructor reads the type
 * text, the I/O type and then the components through readComponent, which follows each item to its
 * resource list, its INFO values and its groups. The getters share two range-checked helpers,
 * group and infoWord, and answer 0 or a null text for what was not read.
 */
#include "FirmResourceInfo.h"

#include "TagList.h"

namespace {

const unsigned char* bytes(const void* p)
{
    return static_cast<const unsigned char*>(p);
}

// Finds name in the tag list that starts at start; null when it is missing.
const unsigned char* findIn(const unsigned char* start, const char* name, KXTagHeader* header = nullptr)
{
    const unsigned char* data = nullptr;
    // The search is limited to kxTagSearchBound bytes from start, not to the real end of the list.
    // The pointer returned is to the tag's data, directly behind its header.
    return findTag(&data, start, start + kxTagSearchBound, name, header) == kxTagFound ? data : nullptr;
}

QString fixedText(const char* text, std::size_t size)
{
    return QString::fromLatin1(text, static_cast<qsizetype>(fixedTextLength(text, size)));
}

} // namespace

FirmResourceInfo::FirmResourceInfo(const KXTableBlockHeader* block)
{
    if (!block)
        return;
    m_wideTypeText = fixedText(block->typeText, sizeof block->typeText);

    const unsigned char* tags = tagListOf(block);
    // This tag is optional: without it, or with a value of 4 or more, the text stays null and
    // reading goes on.
    if (const unsigned char* ioType = findIn(tags, "IOTYPE")) {
        static const char* const texts[] = {"SLOT_IN", "SLOT_OUT", "CASCADE_IN", "CASCADE_OUT"};
        const auto value = readTableValue<std::uint32_t>(ioType);
        if (value < 4)
            m_ioTypeText = QString::fromLatin1(texts[value]);
    }

    const unsigned char* componentData = findIn(tags, "CPTDATA");
    if (!componentData)
        return;
    // The tag's data is the address of an array of item addresses. Its length comes from the block
    // header, as the array is not searched for an end mark.
    const auto* items = readTableValue<const void*>(componentData);
    const auto count = readTableValue<std::uint32_t>(block, offsetof(KXTableBlockHeader, componentCount));
    // Stops at the first failure instead of skipping the item, because a component's index here
    // must match its place in the table; a gap would shift all later ones.
    for (std::uint32_t i = 0; i < count; ++i)
        if (!readComponent(readTableValue<const void*>(items, i * sizeof(const void*))))
            break;
}

bool FirmResourceInfo::readComponent(const void* item)
{
    // An item's tag list begins directly behind its fixed header.
    const unsigned char* resource = findIn(bytes(item) + sizeof(KXItemHeader), "RESOURCE");
    if (!resource)
        return false;
    // RESOURCE does not hold the records itself but the address of a further tag list.
    const auto* list = bytes(readTableValue<const void*>(resource));
    KXTagHeader header{};
    const unsigned char* info = findIn(list, "INFO", &header);
    if (!info)
        return false;
    Component component;
    // The table stores five 32-bit words, of which the low 16 bits are kept. The last one,
    // info[4], is the number of groups to read below.
    for (int i = 0; i < 5; ++i)
        component.info[i] = static_cast<std::uint16_t>(readTableValue<std::uint32_t>(info, i * sizeof(std::uint32_t)));
    // Appended before its groups are read, so that a failure further down still keeps the INFO
    // values and the groups completed so far. The reference stays valid because nothing else is
    // appended to m_components in this call.
    m_components.append(component);
    Component& target = m_components.last();

    // The first group follows the INFO data. This must be worked out before the loop, where the
    // TYPE search overwrites header.
    const unsigned char* position = info + tagDataSize(header);
    for (int g = 0; g < component.info[4]; ++g) {
        const auto groupHeader = readTableValue<KXTagHeader>(position);
        const unsigned char* groupData = position + sizeof(KXTagHeader);
        // The group's size counts from behind its own header, and its end is also where the next
        // group starts.
        const unsigned char* groupEnd = groupData + groupHeader.size;
        const unsigned char* type = findIn(groupData, "TYPE", &header);
        if (!type)
            return false;
        // KXTagType includes the tag header, so the read starts one header before the data that
        // findIn returned.
        const auto typeRecord = readTableValue<KXTagType>(type - sizeof(KXTagHeader));
        Group group{
            fixedText(typeRecord.name, sizeof typeRecord.name), fixedText(typeRecord.id, sizeof typeRecord.id), {}};
        // Searches from behind the TYPE record, whose size is now in header.
        const unsigned char* value = findIn(type + tagDataSize(header), "VALUE");
        if (!value)
            return false;
        // The value records run up to their "END TAG"; the group's end bounds a
        // list that lacks one.
        while (value + sizeof(KXTagHeader) <= groupEnd) {
            // The data of VALUE is itself a run of tagged records: each record's tag name is the
            // value's name, and the first 32 bits of its data are the number.
            const auto record = readTableValue<KXTagHeader>(value);
            // The comparison is limited to the field's size, so a name that fills the field needs
            // no terminator.
            if (std::strncmp(record.name, kxTagEnd, sizeof record.name) == 0)
                break;
            group.values.append({fixedText(record.name, sizeof record.name),
                                 readTableValue<std::uint32_t>(value, sizeof(KXTagHeader))});
            value += sizeof(KXTagHeader) + tagDataSize(record);
        }
        target.groups.append(group);
        // Goes to the group's end wherever the value loop stopped, so anything behind the "END
        // TAG" is skipped.
        position = groupEnd;
    }
    return true;
}

const FirmResourceInfo::Group* FirmResourceInfo::group(int component, int group) const
{
    if (component < 0 || component >= m_components.size())
        return nullptr;
    const QList<Group>& groups = m_components[component].groups;
    return (group >= 0 && group < groups.size()) ? &groups[group] : nullptr;
}

// Only component is checked. word must be within the five INFO values; the callers pass 0 to 3.
std::uint16_t FirmResourceInfo::infoWord(int component, int word) const
{
    return (component >= 0 && component < m_components.size()) ? m_components[component].info[word] : 0;
}

// Counts the groups that were read completely, which can be fewer than the INFO values announce.
int FirmResourceInfo::typeCount(int component) const
{
    return (component >= 0 && component < m_components.size()) ? int(m_components[component].groups.size()) : 0;
}

QString FirmResourceInfo::valueName(int component, int groupIndex, int value) const
{
    const Group* g = group(component, groupIndex);
    return (g && value >= 0 && value < g->values.size()) ? g->values[value].name : QString();
}

// A stored 0 looks the same as a missing value; valueCount gives the valid range.
std::uint32_t FirmResourceInfo::valueOf(int component, int groupIndex, int value) const
{
    const Group* g = group(component, groupIndex);
    return (g && value >= 0 && value < g->values.size()) ? g->values[value].value : 0;
}

std::uint16_t FirmResourceInfo::infoWord0(int component) const
{
    return infoWord(component, 0);
}

std::uint16_t FirmResourceInfo::infoWord1(int component) const
{
    return infoWord(component, 1);
}

std::uint16_t FirmResourceInfo::infoWord2(int component) const
{
    return infoWord(component, 2);
}

std::uint16_t FirmResourceInfo::infoWord3(int component) const
{
    return infoWord(component, 3);
}

int FirmResourceInfo::valueCount(int component, int groupIndex) const
{
    const Group* g = group(component, groupIndex);
    return g ? int(g->values.size()) : 0;
}

QString FirmResourceInfo::typeName(int component, int groupIndex) const
{
    const Group* g = group(component, groupIndex);
    return g ? g->typeName : QString();
}

QString FirmResourceInfo::typeId(int component, int groupIndex) const
{
    const Group* g = group(component, groupIndex);
    return g ? g->typeId : QString();
}

QString FirmResourceInfo::typeText() const
{
    return m_wideTypeText;
}

QString FirmResourceInfo::ioTypeText() const
{
    return m_ioTypeText;
}
