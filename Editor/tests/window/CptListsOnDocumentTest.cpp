// The component and parameter lists on the shipped document, with devices of
// the list fixture's models: element names and shapes from the fixture
// database, element labels from its device descriptions, access words and
// withheld parameters written through the document.

#include "ListFixture.h"
#include "WindowDocFixture.h"

namespace {

const QString kOtherArea = QStringLiteral("{AE000000-0000-4000-8000-000000000002}");
const QString kDev1 = QStringLiteral("{D0000000-0000-4000-8000-000000000011}");
const QString kDev2 = QStringLiteral("{D0000000-0000-4000-8000-000000000012}");
const QString kDev3 = QStringLiteral("{D0000000-0000-4000-8000-000000000013}");

// Elements of the fixture database, counted from 1 as addresses count them.
constexpr WORD kGainElm = 1;
constexpr WORD kEqElm = 3;
// Parameters of its element Gain, from 1; "_Hidden" is the second.
constexpr WORD kMutedPrm = 3;
constexpr WORD kSparePrm = 4;

class CptListsOnDocument : public WindowDocFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        prepare();
        QString error;
        ASSERT_TRUE(ListFixture::install(dir.filePath("app"), error)) << error.toStdString();
        startDocument();
        ListProject project(list.get());
        ASSERT_EQ(project.addArea(kDocArea, "Hall"), S_OK);
        ASSERT_EQ(project.addArea(kOtherArea, "Foyer"), S_OK);
        ASSERT_EQ(project.addDevice(kDev1, kDocArea, "Rack A", "RLQ-Lists"), S_OK);
        ASSERT_EQ(project.addDevice(kDev2, kDocArea, "Rack B", "Lists"), S_OK);
        ASSERT_EQ(project.addDevice(kDev3, kOtherArea, "Rack C", "Lists"), S_OK);
        // Both rows of the first device's gain: "Muted" hidden at every level
        // (the general field's high bit), "Spare" not offered.
        for (WORD row : {0, 1}) {
            ASSERT_TRUE(
                project.setAccessWord(ampOf(kDev1), 1, ListFixture::prmId(1, kGainElm, row, 0, kMutedPrm), 0x2000));
            ASSERT_TRUE(project.withhold(ampOf(kDev1), 1, ListFixture::prmId(1, kGainElm, row, 0, kSparePrm)));
        }
        // Hidden only for role number 3: offered at level 0.
        ASSERT_TRUE(project.setAccessWord(ampOf(kDev2), 2, ListFixture::prmId(1, kEqElm, 0, 0, 1), 0x80));
        const QString forms = CKXEditorMngCore::formsFolder() + ListFixture::kFormFolder + "/";
        ASSERT_TRUE(ListFixture::writeForm(forms + ListFixture::kSpeaker + ".ui"));
        ASSERT_TRUE(ListFixture::writeForm(forms + "My Delay Page.ui"));
    }
    static QString path(const QString& dev, const QString& tail) { return ampOf(dev) + "/" + tail; }
};

} // namespace

TEST_F(CptListsOnDocument, ParametersAreOfferedUnlessHiddenByNameFlagAccessOrLabel)
{
    QStringList list;
    mng->getParameterList(path(kDev1, "1/1"), list);
    // Seven-part addresses of the element of 2 by 1, whose labels are read
    // for rows 0 and 1 of column 0: only row 0 has one. "_Hidden" is named
    // with "_", "Muted" hidden by its access word, "Spare" not offered, the
    // element "_Secret" named with "_", the other elements labelled so.
    EXPECT_EQ(list, (QStringList{"1/0/0/1/0/2/1", "In A", "Level", "1/1/0/1/0/2/1", "Gain", "Level"}));

    list.clear();
    mng->getParameterList(path(kDev1, "2/1"), list);
    EXPECT_TRUE(list.isEmpty()) << "an element labelled with \"_\" offers nothing: " << list.join(", ").toStdString();
    mng->getParameterList(path(kDev2, "2/1"), list);
    EXPECT_EQ(list, (QStringList{"3/0/0/1/0/1/1", "Band 1", "Freq"})) << "0x80 is offered at level 0";
    // The level is read anew: role value 4 is level 3, whose field 0x80 hides.
    giveAdminRole(kDocArea, 4);
    selectArea(kDocArea);
    list.clear();
    mng->getParameterList(path(kDev2, "2/1"), list);
    EXPECT_TRUE(list.isEmpty()) << list.join(", ").toStdString();
    giveAdminRole(kDocArea, 2);
    mng->getParameterList(path(kDev2, "2/1"), list);
    EXPECT_EQ(list, (QStringList{"3/0/0/1/0/1/1", "Band 1", "Freq"})) << "level 2 leaves it offered";
    list.clear();
    mng->getParameterList(path(kDev1, "9/9"), list);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(CptListsOnDocument, ComponentListsByKind)
{
    const auto row = [](const QString& dev, const char* cpt, const char* rack, const char* label) {
        return QStringList{path(dev, QString::fromLatin1(cpt)), QString::fromLatin1(rack), QString::fromLatin1(rack),
                           QString::fromLatin1(label)};
    };
    const struct {
        int kind;
        QStringList expected;
    } cases[] = {
        // Scene memories with something to offer: memory 1 of both models
        // ("Empty" offers nothing), memory 2 only of the RLQ model, whose
        // component there offers nothing.
        {0, row(kDev1, "1/1", "Rack A", "Input") + row(kDev2, "1/1", "Rack B", "Input")},
        // Signal path components with a form: by its own name, or by a file
        // whose name holds the component name.
        {1, row(kDev1, "3/1", "Rack A", "Spk") + row(kDev1, "3/2", "Rack A", "Delay")},
        {2, row(kDev1, "1/1", "Rack A", "Input") + row(kDev1, "1/2", "Rack A", "Empty")
                + row(kDev1, "2/1", "Rack A", "Output") + row(kDev1, "3/1", "Rack A", "Spk")
                + row(kDev1, "3/2", "Rack A", "Delay") + row(kDev1, "3/3", "Rack A", "Xover")
                + row(kDev2, "1/1", "Rack B", "Input") + row(kDev2, "2/1", "Rack B", "Output")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QStringList list{"kept"};
        mng->getCptList(kDocArea, c.kind, list);
        EXPECT_EQ(list, QStringList{"kept"} + c.expected);
    }
    QStringList none;
    mng->getCptList(kDocArea.toLower(), 2, none);
    EXPECT_TRUE(none.isEmpty()) << "the key is compared exactly";
}
