// The GPI setup dialog's amplifier and scene lists and its questions about
// the shown device.

#include "GpiTestSupport.h"

#include "ForwardingDoubles.h"
#include "GuidPath.h"
#include "SharedGuids.h"

#include <QComboBox>

#include <cstring>

namespace {

// The fixture hands out ids as text, while sceneIndex, ampHasScenes and ampHasGpiParameters are
// asked with the binary form.
GUID guidOf(const QString& text)
{
    GUID guid{};
    stringToGuid(text, guid);
    return guid;
}

// Components 1 and 2 in the first memory of every amplifier; component 1's
// elements carry a parameter, component 2's list fails while failSecond is
// set, else has an element without parameters.
class ComponentLists final : public ForwardingEventList {
public:
    using ForwardingEventList::ForwardingEventList;

    // The end of the path picks the answer: a component list for a path ending in "/1", an element
    // list for any path of the element type. Every other request goes on to the wrapped list, so
    // the rest of the document stays as the fixture built it.
    HRESULT GetList(const GUID* type, tagKXSTR* path, void* out) override
    {
        const QString where = wideToString(path ? path->str : nullptr);
        if (*type == DocGuid::Component && where.endsWith(QLatin1String("/1"))) {
            auto* list = static_cast<KXRecordList<tagKXCPT>*>(out);
            list->count = 2;
            list->items = static_cast<tagKXCPT*>(CoTaskMemAlloc(2 * sizeof(tagKXCPT)));
            // The block comes from the COM task allocator, whose convention leaves freeing it to
            // the receiver. Zeroing it first keeps the fields not set below from holding random
            // memory.
            std::memset(list->items, 0, 2 * sizeof(tagKXCPT));
            list->items[0].number = 1;
            list->items[1].number = 2;
            return S_OK;
        }
        if (*type == DocGuid::ElementExtension) {
            const bool second = where.endsWith(QLatin1String("/1/2"));
            // The failure is returned before the out list is touched, so the caller gets no
            // half-filled list.
            if (second && failSecond)
                return E_FAIL;
            auto* list = static_cast<KXRecordList<tagKXELM_EX>*>(out);
            list->count = 1;
            list->items = static_cast<tagKXELM_EX*>(CoTaskMemAlloc(sizeof(tagKXELM_EX)));
            std::memset(list->items, 0, sizeof(tagKXELM_EX));
            tagKXELM_EX& element = list->items[0];
            // One row by one column agrees with the single parameter list allocated below.
            element.elm.rows = 1;
            element.elm.cols = 1;
            element.lists = static_cast<tagKXPRMS*>(CoTaskMemAlloc(sizeof(tagKXPRMS)));
            // Component 2 reads successfully but offers nothing: count 0 with a null array.
            // Whatever parameter the amplifier has must then come from component 1.
            element.lists[0].count = second ? 0 : 1;
            element.lists[0].items = nullptr;
            if (!second) {
                element.lists[0].items = static_cast<tagKXPRM*>(CoTaskMemAlloc(sizeof(tagKXPRM)));
                std::memset(static_cast<void*>(element.lists[0].items), 0, sizeof(tagKXPRM));
            }
            return S_OK;
        }
        return ForwardingEventList::GetList(type, path, out);
    }

    bool failSecond = false;
};

} // namespace

TEST(GpiFunctionIndex, InputCodesMapToTheirComboPositions)
{
    // Codes 4 to 6 are rotated against the positions: code 5 sits at position 4, code 6 at 5 and
    // code 4 at 6. An unknown code such as 7 falls back to position 0.
    const std::pair<DWORD, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 6}, {5, 4}, {6, 5}, {7, 0}};
    for (const auto& [code, index] : cases)
        EXPECT_EQ(GpiDlg::inFuncToIndex(code), index) << code;
    EXPECT_EQ(GpiDlg::outFuncToIndex(6), 6);
    EXPECT_EQ(GpiDlg::outFuncToIndex(9), 0);
}

TEST_F(GpiFixture, AmplifiersAreListedByNumberMinusOneInNaturalOrder)
{
    struct Case {
        bool hex;
        QList<QPair<WORD, QString>> amps;
        bool withAll;
        QStringList texts;
    };
    // The third case separates natural from plain text order: number 11 shows as "10:Left" and 101
    // as "100:Right", and a character comparison would put "100:" first because '0' sorts before
    // ':'.
    const Case cases[] = {
        {false, {{1, QStringLiteral("Main")}}, false, {QStringLiteral("00:Main")}},
        {true, {{1, QStringLiteral("Main")}}, false, {QStringLiteral("00h:Main")}},
        {false,
         {{101, QStringLiteral("Right")}, {11, QStringLiteral("Left")}},
         true,
         {QStringLiteral("All"), QStringLiteral("10:Left"), QStringLiteral("100:Right")}},
        {false, {}, true, {QStringLiteral("All")}},
    };
    // Each case gets its own device, area and amplifier ids, as earlier devices stay in the
    // document. Device 3 lies in area 13 and its amplifiers take ids 31 and 32.
    int device = 0;
    for (const Case& c : cases) {
        ++device;
        SCOPED_TRACE(device);
        setHexIds(c.hex);
        overlay->currentArea = areaGuid(device + 10);
        addDevice(deviceId(device), areaGuid(device + 10), QStringLiteral("Rack"), GpiModels::gpi, WORD(device));
        setStatus(deviceId(device), 1);
        int amp = device * 10;
        for (const auto& [number, label] : c.amps)
            addAmp(deviceId(device), ampId(++amp), GpiModels::amp, number, label);
        auto dialog = openDialog();
        ASSERT_EQ(dialog->currentDevice(), deviceId(device));
        dialog->fillAmpCombo(dialog->cmbInDev, c.withAll);
        EXPECT_EQ(comboTexts(dialog->cmbInDev), c.texts);
        // The id list runs parallel to the combo entries, with the null GUID standing at the place
        // of "All".
        EXPECT_EQ(dialog->ampIds().size(), c.texts.size());
        if (c.withAll)
            EXPECT_EQ(dialog->ampIds().value(0), QLatin1String(kxNullGuidText));
    }
}

TEST_F(GpiFixture, ScenesAreOrderedByNumber)
{
    addGpiDevice(1, 1, QStringLiteral("Rack"));
    addAmp(deviceId(1), ampId(1), GpiModels::amp, 1, QStringLiteral("Main"));
    const QString amp = appendPath(deviceId(1), ampId(1));
    // The scenes are added out of order, so the sorted result cannot come from insertion order.
    addScene(amp, 5, QStringLiteral("Five"));
    addScene(amp, 2, QStringLiteral("Two"));
    addScene(amp, 7, QStringLiteral("Seven"));
    auto dialog = openDialog();

    dialog->fillSceneCombo(dialog->cmbInPrm, guidOf(ampId(1)));
    EXPECT_EQ(comboTexts(dialog->cmbInPrm),
              (QStringList{QStringLiteral("02:Two"), QStringLiteral("05:Five"), QStringLiteral("07:Seven")}));
    EXPECT_EQ(dialog->sceneIndex(guidOf(ampId(1)), 7), 2);
    // A scene number that is absent gives 0, the same answer as for the first entry.
    EXPECT_EQ(dialog->sceneIndex(guidOf(ampId(1)), 4), 0);
    EXPECT_TRUE(dialog->ampHasScenes(guidOf(ampId(1))));

    // Filling the same combo again replaces its entries; these count up from 0 and ignore the
    // document's scenes.
    dialog->fillSceneNumberCombo(dialog->cmbInPrm, 3);
    EXPECT_EQ(comboTexts(dialog->cmbInPrm), (QStringList{QStringLiteral("00:Scene 00"), QStringLiteral("01:Scene 01"),
                                                         QStringLiteral("02:Scene 02")}));
    EXPECT_EQ(dialog->maxSceneCount(), 3);
    EXPECT_FALSE(dialog->hasSeveralAmps());
    EXPECT_TRUE(dialog->deviceHasGpi());
}

TEST_F(GpiFixture, OneUnreadableElementListMakesTheAmplifierWithoutParameters)
{
    addGpiDevice(1, 1, QStringLiteral("Rack"));
    addAmp(deviceId(1), ampId(1), GpiModels::amp, 1, QStringLiteral("Main"));
    addAmp(deviceId(1), ampId(2), GpiModels::amp, 2, QStringLiteral("Sub"));
    for (const bool failSecond : {false, true}) {
        SCOPED_TRACE(failSecond);
        // The list double and the overlay around it are declared before the dialog, so they are
        // destroyed after it.
        ComponentLists lists(&*overlay);
        lists.failSecond = failSecond;
        DocumentOverlay withLists(init.get(), services.get(), &lists, &translator);
        auto dialog = std::make_unique<QuietGpiDlg>(nullptr, nullptr, false, Qt::WindowFlags());
        ASSERT_TRUE(dialog->initialize(&withLists));
        EXPECT_TRUE(dialog->hasSeveralAmps());
        // With failSecond set, component 1 still offers its parameter, yet the answer is no: one
        // failed read outweighs what was found.
        EXPECT_EQ(dialog->ampHasGpiParameters(guidOf(ampId(1))), !failSecond);
    }
}
