// The custom control panels of an area: writes with their change GUIDs, the
// list, and the "ccPanelMap" section.

#include "CCPanels.h"
#include "CollectionTestSupport.h"
#include "KXData.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

const QString panel1 = "{80000000-0000-0000-0000-000000000001}";
const QString panel2 = "{80000000-0000-0000-0000-000000000002}";

// A panel record together with the object that holds its label. record() points into this object,
// so it has to outlive the call that receives the pointer.
struct PanelRecord {
    KXCCPanelInfo info;
    PanelRecord(const QString& id, const QString& label, LONG open, DWORD role)
    {
        stringToGuid(id, info.record()->id);
        info.setName(label);
        info.record()->open = open;
        info.record()->role = role;
    }
    tagKXCCPANEL* record() { return info.record(); }
};

// id, label, open, role of every panel in list order.
QStringList describePanels(CCPanels& panels)
{
    KXCCPanelData list;
    // The path is a dummy because the list covers the whole collection and does not depend on it.
    EXPECT_EQ(panels.GetList(&CCPanels::panelType, "ignored", list.list()), S_OK);
    QStringList rows;
    for (ULONG i = 0; i < list.count(); ++i) {
        const tagKXCCPANEL& p = list.items()[i];
        // The id is lowered so that rows compare equal whatever case guidToString produces.
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(guidToString(p.id).toLower(), wideToString(p.label))
                    .arg(p.open)
                    .arg(p.role);
    }
    return rows;
}

TEST(CCPanels, WritesAnswerTheirResultsAndChanges)
{
    CCPanels panels;
    PanelRecord first(panel1, "Stage", 1, 2);
    PanelRecord second(panel2, "Hall", 0, 0);
    // Carries another id, which a set must not take.
    PanelRecord changed(panel2, "Stage left", 2, 8);
    // The steps share one collection, so their order matters: the taken key and the set need
    // panel1 from the second insert, and the last removal fails because the one before it took
    // panel2. Failed steps must leave the change GUID null. The key with an extra "0" shows that a
    // key has to match as a whole.
    runSteps({
        {"insert", [&](GUID* c) { return panels.Insert(&CCPanels::panelType, panel2, second.record(), nullptr, c); },
         S_OK, CCPanels::panelInserted},
        {"insert another",
         [&](GUID* c) { return panels.Insert(&CCPanels::panelType, panel1, first.record(), nullptr, c); }, S_OK,
         CCPanels::panelInserted},
        {"insert a taken key",
         [&](GUID* c) { return panels.Insert(&CCPanels::panelType, panel1, second.record(), nullptr, c); }, E_FAIL,
         GUID_NULL},
        {"set", [&](GUID* c) { return panels.Set(&CCPanels::panelType, panel1, changed.record(), c); }, S_OK,
         CCPanels::panelSet},
        {"set an absent panel",
         [&](GUID* c) { return panels.Set(&CCPanels::panelType, panel1 + "0", changed.record(), c); }, E_FAIL,
         GUID_NULL},
        {"an unknown type", [&](GUID* c) { return panels.Set(&unknownType, panel1, changed.record(), c); }, E_FAIL,
         GUID_NULL},
        {"remove", [&](GUID* c) { return panels.Remove(&CCPanels::panelType, panel2, nullptr, c); }, S_OK,
         CCPanels::panelRemoved},
        {"remove an absent panel", [&](GUID* c) { return panels.Remove(&CCPanels::panelType, panel2, nullptr, c); },
         E_FAIL, GUID_NULL},
    });
    // One panel is left, with the label, open value and role of the set but still the id of
    // panel1, although the record carried panel2.
    EXPECT_EQ(describePanels(panels), QStringList{panel1 + " Stage left 2 8"});
    tagKXCCPANEL out{};
    EXPECT_EQ(panels.Get(&CCPanels::panelType, panel2, &out), E_FAIL);
    // The panel exists here, so the null buffer alone causes the error; the line above has a good
    // buffer and an absent panel.
    EXPECT_EQ(panels.Get(&CCPanels::panelType, panel1, nullptr), E_POINTER);
    EXPECT_EQ(panels.GetList(&CCPanels::panelType, "", nullptr), E_POINTER);
}

TEST(CCPanels, ListInKeyOrderWhateverTheInsertOrder)
{
    CCPanels panels;
    PanelRecord second(panel2, "Hall", 0, 0);
    PanelRecord first(panel1, "Stage", 1, 2);
    // The higher key goes in first, so a list in insertion order would fail the check below.
    ASSERT_EQ(panels.Insert(&CCPanels::panelType, panel2, second.record(), nullptr, nullptr), S_OK);
    ASSERT_EQ(panels.Insert(&CCPanels::panelType, panel1, first.record(), nullptr, nullptr), S_OK);
    EXPECT_EQ(describePanels(panels), (QStringList{panel1 + " Stage 1 2", panel2 + " Hall 0 0"}));
}

TEST(CCPanels, PanelsSurviveASaveAndALoad)
{
    CCPanels panels;
    // The last panel's negative "Open" must come back as well.
    const struct {
        QString id;
        LONG open;
        DWORD role;
    } cases[] = {{panel1, 0, 0}, {panel2, INT_MAX, 0xFFFFFFFFu}, {"{80000000-0000-0000-0000-000000000003}", -1, 5}};
    // The values reach the limits of their types: 2147483647 for the signed open value and
    // 4294967295 for the unsigned role, so a conversion through the wrong signedness would show.
    for (const auto& c : cases) {
        PanelRecord r(c.id, "Panel " + c.id, c.open, c.role);
        ASSERT_EQ(panels.Insert(&CCPanels::panelType, c.id, r.record(), nullptr, nullptr), S_OK);
    }
    const QString saved = savedSection("ccPanelMap", [&](QDomElement& e) { EXPECT_EQ(panels.writeXml(e), S_OK); });
    QDomDocument doc;
    const QDomElement section = parsedSection(doc, saved);
    // The writer follows key order, which makes panel1 the first element.
    EXPECT_EQ(section.firstChildElement("ccPanel").attribute("Id"), panel1.toUpper());

    CCPanels reread;
    ASSERT_EQ(reread.readXml(section), S_OK);
    EXPECT_EQ(describePanels(reread), describePanels(panels));
    // Two empty lists would also compare equal, so the number of panels is checked separately.
    EXPECT_EQ(describePanels(reread).size(), 3);
}

TEST(CCPanels, ReadingSkipsPanelsWithoutAUsableId)
{
    // The two unusable ids are skipped without failing the load, and the element with another tag
    // is ignored although its Id is valid. Both remaining panels have the id of panel1.
    const QString xml = QStringLiteral(R"(<ccPanelMap>
  <ccPanel Label="no id"/>
  <ccPanel Id="not a guid" Label="damaged"/>
  <ccPanel Id="%1" Label="early" Open="3" Role="3"/>
  <ccPanel Id="%1" Label="late"/>
  <other Id="%2"/>
</ccPanelMap>)")
                            .arg(panel1.toUpper(), panel2);
    CCPanels panels;
    QDomDocument doc;
    EXPECT_EQ(panels.readXml(parsedSection(doc, xml)), S_OK);
    // The later element replaces the earlier one completely: its missing Open and Role become 0
    // and do not keep the 3 and 3 read before.
    EXPECT_EQ(describePanels(panels), QStringList{panel1 + " late 0 0"});
}

} // namespace
