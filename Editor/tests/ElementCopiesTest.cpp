// The copy of a doubled element that applies in the amplifier's mode, found
// from the marks of a memory the test plays: elements by name, and the
// elements whose parameters a read marks as the other copy.

#include "ElementCopies.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

const QString kMemory = QStringLiteral("{D}/{A}/5");

struct PlayedMemory {
    // Element names in element order (element 1 first).
    QStringList names{"Mode", "Sensitivity", "Sensitivity", "Detection", "Limiter", "Limiter"};
    // The elements whose parameters carry the other-copy mark.
    QSet<int> otherCopies{3, 5};
    // Also the mark of a parameter the host does not offer.
    QSet<int> notOffered;
    bool readable = true;
    int prmReads = 0;
    int nameReads = 0;

    ElementCopies copies()
    {
        return ElementCopies(
            [this](const QString& path, tagKXPRM* record) {
                EXPECT_EQ(path, kMemory);
                ++prmReads;
                if (!readable || record->id.elm == 0 || record->id.elm > names.size())
                    return false;
                if (otherCopies.contains(record->id.elm) || notOffered.contains(record->id.elm))
                    record->select |= KXPrmLogic::OtherCopy;
                return true;
            },
            [this](const QString& path, QString* name) {
                ++nameReads;
                const int elm = path.section(QLatin1Char('/'), -1).toInt();
                EXPECT_EQ(path.section(QLatin1Char('/'), 0, 3), kMemory + "/2");
                if (!readable || elm < 1 || elm > names.size())
                    return false;
                *name = names.at(elm - 1);
                return true;
            });
    }
};

KXPRM_ID at(WORD elm, WORD x = 1, WORD prm = 2)
{
    return KXPRM_ID{2, elm, x, 0, prm, 0, 0};
}

QList<WORD> elementsOf(const QList<KXPRM_ID>& ids)
{
    QList<WORD> elements;
    for (const KXPRM_ID& id : ids) {
        EXPECT_EQ(id.x, 1);
        EXPECT_EQ(id.prm, 2);
        elements.append(id.elm);
    }
    return elements;
}

TEST(ElementCopies, AnAddressReachesTheCopyThatAppliesAndAReportTheAddressTheFormNames)
{
    PlayedMemory memory;
    ElementCopies copies = memory.copies();
    const struct {
        WORD named;
        WORD applied;
        QList<WORD> reportReaches;
    } cases[] = {
        {1, 1, {1}},    // one of its name: never asked
        {2, 2, {2, 3}}, // the first copy applies, for the second's controls too
        {3, 2, {}},     // the other copy: its report reaches no control
        {5, 6, {}},     // the first copy is the other one here
        {6, 6, {6, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        const KXPRM_ID applied = copies.applied(kMemory, at(c.named));
        EXPECT_EQ(applied.elm, c.applied);
        EXPECT_EQ(applied.x, 1);
        EXPECT_EQ(applied.prm, 2);
        EXPECT_EQ(elementsOf(copies.namedFor(kMemory, at(c.named))), c.reportReaches);
    }
    EXPECT_EQ(copies.family(kMemory, 2, 5), (QList<WORD>{5, 6}));
    EXPECT_EQ(copies.family(kMemory, 2, 4), (QList<WORD>{4}));
    EXPECT_EQ(memory.nameReads, 7) << "the names once, up to the first element the memory lacks";

    // Kept until the mode changes, then read again.
    const int reads = memory.prmReads;
    EXPECT_EQ(copies.applied(kMemory, at(5)).elm, 6);
    EXPECT_EQ(memory.prmReads, reads);
    memory.otherCopies = {2, 6};
    EXPECT_EQ(copies.applied(kMemory, at(5)).elm, 6) << "not before the window is told";
    copies.forget();
    EXPECT_EQ(copies.applied(kMemory, at(5)).elm, 5);
    EXPECT_EQ(copies.applied(kMemory, at(2)).elm, 3);
    EXPECT_EQ(elementsOf(copies.namedFor(kMemory, at(3))), (QList<WORD>{3, 2}));
    EXPECT_EQ(memory.nameReads, 7);
}

// The same mark says "not offered": without a copy that applies the address
// stays; an element of one name is never remapped, whatever its marks; a
// memory that cannot be read now is asked again later.
TEST(ElementCopies, AnAddressWithoutACopyThatAppliesStaysAsTheFormNamesIt)
{
    PlayedMemory memory;
    memory.notOffered = {1, 2};
    ElementCopies copies = memory.copies();
    EXPECT_EQ(copies.applied(kMemory, at(1)).elm, 1);
    EXPECT_EQ(copies.applied(kMemory, at(2)).elm, 2) << "both copies marked";
    EXPECT_EQ(elementsOf(copies.namedFor(kMemory, at(2))), (QList<WORD>{2}));

    PlayedMemory closed;
    closed.readable = false;
    ElementCopies later = closed.copies();
    EXPECT_EQ(later.applied(kMemory, at(5)).elm, 5);
    closed.readable = true;
    EXPECT_EQ(later.applied(kMemory, at(5)).elm, 6);
}

} // namespace
