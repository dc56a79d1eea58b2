// The scene recall and store buttons from forms against the stand-in host and
// a scene window of lambdas: lighting by the window's scene records, the
// edit mark, validity, the deferred enable checks and the requests.

#include "ButtonFixtures.h"
#include "SceneButtons.h"

#include <QCoreApplication>

namespace {

const QString kDev = "{D0000000-0000-4000-8000-000000000001}";
const QString kAmp = "{A0000000-0000-4000-8000-000000000001}";
const QString kOtherAmp = "{A0000000-0000-4000-8000-000000000002}";

// The value goes into the form XML unescaped, so it must hold no markup characters such as < or &.
// GUID text in braces meets that.
QByteArray text(const char* name, const QString& value)
{
    return QByteArray("<property name=\"") + name + "\"><string>" + value.toUtf8() + "</string></property>";
}

QByteArray number(const char* name, int value)
{
    return QByteArray("<property name=\"") + name + "\"><number>" + QByteArray::number(value) + "</number></property>";
}

// A recall button for scene 3 of the amplifier, edit mark allowed.
const QByteArray kAmpScene3 = text("devID", kDev) + text("ampID", kAmp) + number("sceneNo", 3)
                              + number("sceneRecallType", 1)
                              + "<property name=\"editMark\"><bool>true</bool></property>";

// Builds a window record as the button tests send it. Kind 0 ignores amp and leaves both
// identifiers null, so a link matches by number alone. The edit flag travels in the reserved
// field, and the scene identifier is not set here.
SCENE_RECALL_INFO record(int kind, const QString& amp, int no, int edited = 0)
{
    SCENE_RECALL_INFO r;
    r.kind = kind;
    r.device = kind == 0 ? GUID_NULL : KXESceneRecallButton::parseId(kDev);
    r.amp = kind == 0 ? GUID_NULL : KXESceneRecallButton::parseId(amp);
    r.number = no;
    r.reserved = edited;
    return r;
}

// The window's answers and what the buttons ask of it.
struct SceneWindow {
    // -1 leaves the check unanswered.
    int answer = -1;
    QList<SCENE_RECALL_INFO> recalls;
    QList<SCENE_STORE_INFO> stores;

    // Connects the button's signals to this object. The lambdas hold a plain this pointer, so the
    // window must not be copied or moved after attaching, and it must be alive whenever the button
    // emits. Attach before the click or check under test, since earlier signals are not recorded.
    void attach(KXESceneRecallButton* b)
    {
        QObject::connect(b, &KXESceneRecallButton::setCurrentScene,
                         [this](const SCENE_RECALL_INFO& r) { recalls << r; });
        // The connection is direct, so the answer written through the bool reference is there as
        // soon as the button's emit returns.
        QObject::connect(b, qOverload<const SCENE_RECALL_INFO&, bool&>(&KXESceneRecallButton::checkSceneRecall),
                         [this](const SCENE_RECALL_INFO&, bool& ok) {
                             // With answer -1 the flag keeps the value the button passed in, which
                             // lets a test see the button's own default.
                             if (answer >= 0)
                                 ok = answer != 0;
                         });
        // A store button is also a recall button, so it gets these two connections on top of the
        // recall ones. Both checks read the same answer, which is why a test has to tell them
        // apart by when each one runs.
        if (auto* s = qobject_cast<KXESceneStoreButton*>(b)) {
            QObject::connect(s, &KXESceneStoreButton::setSceneStore,
                             [this](const SCENE_STORE_INFO& r) { stores << r; });
            QObject::connect(s, qOverload<const SCENE_STORE_INFO&, bool&>(&KXESceneStoreButton::checkSceneStore),
                             [this](const SCENE_STORE_INFO&, bool& ok) {
                                 if (answer >= 0)
                                     ok = answer != 0;
                             });
        }
    }
};

} // namespace

// Each row starts from a button that is dark, or lit with its mark shown,
// and sends one record.
TEST(SceneRecallButton, LightsAndMarksByTheWindowsRecords)
{
    // The fields on and mark are the state expected after the record is sent. For example, a
    // button lit on scene 3 that receives scene 4 of its own amplifier must end with state 0 and
    // no mark, while scene 4 of the other amplifier must leave it at 1 and marked.
    const struct {
        const char* what;
        bool litWithMark;
        SCENE_RECALL_INFO sent;
        int on;
        bool mark;
    } cases[] = {
        {"a link of the same number lights an amplifier-scene button", false, record(0, kAmp, 3), 1, false},
        {"a link of another number puts it out and hides the mark", true, record(0, kAmp, 5), 0, false},
        {"its own scene lights it", false, record(1, kAmp, 3), 1, false},
        {"another scene of its amplifier puts it out", true, record(1, kAmp, 4), 0, false},
        {"a scene of another amplifier leaves it dark", false, record(1, kOtherAmp, 3), 0, false},
        {"a scene of another amplifier leaves it lit and marked", true, record(1, kOtherAmp, 4), 1, true},
        {"number -1 is an edit state: cleared", true, record(1, kAmp, -1, 0), 1, false},
        {"number -1 is an edit state: marked", false, record(1, kAmp, -1, 1), 0, false},
        {"an edit state marks a lit button", true, record(2, kAmp, 0, 1), 1, true},
        {"an edit state marks no dark button", false, record(2, kAmp, 0, 1), 0, false},
        {"an edit state of another amplifier changes nothing", true, record(2, kOtherAmp, 0, 0), 1, true},
        {"an unknown kind changes nothing", true, record(7, kAmp, 4), 1, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh form for each row keeps the lit state and the mark of one row from leaking into
        // the next.
        ButtonForm form(oneButton("KXESceneRecallButton", QSize(80, 20), kAmpScene3));
        auto* b = form.button<KXESceneRecallButton>();
        ASSERT_TRUE(b);
        // The order matters: the first record lights the button and the second marks it. Sent the
        // other way round, the edit state would meet a dark button and show nothing.
        if (k.litWithMark) {
            b->changeCurrentScene(record(1, kAmp, 3));
            b->changeCurrentScene(record(2, kAmp, 0, 1));
            // Without this check, a row that expects no mark could pass merely because the mark
            // was never there.
            ASSERT_TRUE(b->isEditMarkShown());
        }
        b->changeCurrentScene(k.sent);
        EXPECT_EQ(b->buttonState(), k.on);
        EXPECT_EQ(b->isEditMarkShown(), k.mark);
    }

    // Without editMark the mark never shows; switching it off leaves a shown
    // mark until the next rule.
    ButtonForm form(oneButton("KXESceneRecallButton", QSize(80, 20), kAmpScene3));
    auto* b = form.button<KXESceneRecallButton>();
    b->changeCurrentScene(record(1, kAmp, 3));
    b->changeCurrentScene(record(2, kAmp, 0, 1));
    b->setEnabledEditMark(false);
    EXPECT_TRUE(b->isEditMarkShown());
    // The same record that showed the mark above now hides it, because the permission is applied
    // when a record is handled and not when the setting changes.
    b->changeCurrentScene(record(2, kAmp, 0, 1));
    EXPECT_FALSE(b->isEditMarkShown());
}

// The mark goes before a right-aligned label and after any other; only the
// low four bits of the alignment count.
TEST(SceneRecallButton, MarkSidesAndLabelPlacement)
{
    // The face is tested on its own here, without a form or a button.
    SceneRecallFace face;
    face.setEditMarkShown(true);
    const struct {
        int align;
        const char* shown;
    } cases[] = {{2, " * SCN"}, {1, "SCN * "}, {4, "SCN * "}, {0x22, " * SCN"}};
    // The value 0x22 has the low four bits 2, so it must give the same text as plain 2, whatever
    // the higher bits say.
    for (const auto& k : cases) {
        face.setTitleAlign(k.align);
        EXPECT_EQ(face.shownText("SCN").toStdString(), k.shown) << k.align;
    }
    // The mark is still switched on and the alignment is still 0x22. An empty mark text must
    // therefore add nothing at all, not even the spaces around it.
    face.setEditMarkText(QString());
    EXPECT_EQ(face.shownText("SCN"), "SCN");
    face.setTitleAlign(1);
    // The arguments 11 and 12 sit on either side of the point where the vertical placement changes
    // from bottom to centred. The horizontal part stays left for alignment 1.
    EXPECT_EQ(face.textFlags(11), int(Qt::AlignLeft | Qt::AlignBottom));
    EXPECT_EQ(face.textFlags(12), int(Qt::AlignLeft | Qt::AlignVCenter));

    // The label is the off text lit or dark; the colour tells them apart.
    ButtonForm form(oneButton("KXESceneRecallButton", QSize(80, 20), kAmpScene3));
    auto* b = form.button<KXESceneRecallButton>();
    b->setOffColor(QColor(0, 0, 200));
    b->setOnColor(QColor(0, 200, 0));
    // The colour has to be sampled before the record is sent, since the same button is read again
    // once it is lit.
    const QRgb dark = bodyColour(b);
    b->changeCurrentScene(record(1, kAmp, 3));
    const QRgb lit = bodyColour(b);
    // Only the stronger channel is compared, so shading of the body does not matter as long as
    // green wins when lit and blue when dark.
    EXPECT_GT(qGreen(lit), qBlue(lit));
    EXPECT_GT(qBlue(dark), qGreen(dark));
}

// A new button binds nothing: it is drawn dimmed and still sends its type -1
// record; a link needs a number other than 0, an amplifier scene only one
// identifier, and an unreadable identifier is the all-zero GUID.
TEST(SceneRecallButton, ValidityAndTheRecordAClickSends)
{
    ButtonForm fresh(oneButton("KXESceneRecallButton"));
    auto* b = fresh.button<KXESceneRecallButton>();
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->isValid());
    EXPECT_EQ(b->offText(), QString());
    const QRgb dimmed = bodyColour(b);
    // The recall type is still -1 here, so an amplifier identifier by itself is enough to make the
    // button valid and to change its drawing from the dimmed colour.
    b->setAmpID(kAmp);
    EXPECT_TRUE(b->isValid());
    EXPECT_NE(bodyColour(b), dimmed);
    // Clearing the identifier returns the button to its unbound state, so the click below sends
    // the record of a button without a binding.
    b->setAmpID(QString());

    SceneWindow window;
    window.attach(b);
    click(b);
    ASSERT_EQ(window.recalls.size(), 1);
    EXPECT_EQ(window.recalls[0].kind, -1);
    // Lighting comes from records handed to changeCurrentScene. This window only stores the
    // request, so the button stays dark.
    EXPECT_EQ(b->buttonState(), 0) << "a click changes nothing itself";

    b->setSceneRecallType(0);
    EXPECT_FALSE(b->isValid()) << "link 0";
    b->setSceneNo(1);
    EXPECT_TRUE(b->isValid()) << "link 1";

    b->setSceneRecallType(1);
    b->setDevID("not a guid");
    b->setAmpID(kAmp.toLower().mid(1, 36)); // without braces the text still names it
    b->setSceneID(kDev);
    // The right click comes first, so if it sent a record the count below would be 3 instead of 2.
    click(b, Qt::RightButton);
    click(b);
    ASSERT_EQ(window.recalls.size(), 2) << "only the left button clicks";
    // This refers to an element inside the list, so no further click may add a record while it is
    // in use.
    const SCENE_RECALL_INFO& sent = window.recalls[1];
    EXPECT_EQ(sent.kind, 1);
    EXPECT_TRUE(sent.device == GUID_NULL);
    EXPECT_TRUE(sent.amp == KXESceneRecallButton::parseId(kAmp));
    EXPECT_FALSE(sent.amp == GUID_NULL);
    // The device text serves as the scene identifier. It differs from the amplifier's, so a mix-up
    // of the two fields would be noticed.
    EXPECT_TRUE(sent.scene == KXESceneRecallButton::parseId(kDev));
    EXPECT_EQ(sent.number, 1);
}

// The checks run from the loop after the posted event; the window's answer
// decides outside edit mode, and edit mode always enables. A store button
// ignores the recall check.
TEST(SceneButtons, EnableChecksRunAfterThePostedEvent)
{
    // The third store row shows that edit mode outranks the window: the answer is 0, yet the
    // button must end up enabled.
    const struct {
        const char* cls;
        int answer;
        bool editMode;
        bool enabled;
    } cases[] = {
        {"KXESceneRecallButton", 1, false, true},   {"KXESceneRecallButton", 0, false, false},
        {"KXESceneRecallButton", -1, false, false}, {"KXESceneRecallButton", -1, true, true},
        {"KXESceneStoreButton", 1, false, true},    {"KXESceneStoreButton", 0, false, false},
        {"KXESceneStoreButton", 0, true, true},     {"KXESceneStoreButton", -1, false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.cls << " answer " << k.answer << (k.editMode ? " editing" : ""));
        ButtonForm form(oneButton(k.cls, QSize(80, 20), kAmpScene3));
        auto* b = form.button<KXESceneRecallButton>();
        ASSERT_TRUE(b);
        form.host.editMode = k.editMode;
        SceneWindow window;
        window.answer = k.answer;
        window.attach(b);
        const bool store = qobject_cast<KXESceneStoreButton*>(b) != nullptr;
        // Each row starts from the opposite of the expected state, so the final check can pass
        // only if the handled event really changed it.
        b->setEnabled(!k.enabled);
        if (store) {
            b->updateSceneRecall();
            // Anything the recall check might have posted is delivered now, before the store check
            // is requested. Otherwise a change could not be traced to one of the two.
            QCoreApplication::sendPostedEvents(b);
            EXPECT_EQ(b->isEnabled(), !k.enabled) << "the recall check is not a store button's";
            static_cast<KXESceneStoreButton*>(b)->updateSceneStore();
        } else {
            b->updateSceneRecall();
        }
        EXPECT_EQ(b->isEnabled(), !k.enabled) << "nothing before the event is handled";
        // This delivers the events waiting for this one button without running an event loop,
        // which keeps the moment of the change under the test's control.
        QCoreApplication::sendPostedEvents(b);
        EXPECT_EQ(b->isEnabled(), k.enabled);
    }
}

TEST(SceneStoreButton, SendsOnlyWithADeviceOrAmplifier)
{
    // The form sets only the scene number, so the first click has neither identifier to send.
    ButtonForm form(oneButton("KXESceneStoreButton", QSize(80, 20), number("sceneNo", 4)));
    auto* b = form.button<KXESceneStoreButton>();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->offText(), "SCENE STORE");
    SceneWindow window;
    window.attach(b);
    click(b);
    EXPECT_TRUE(window.stores.isEmpty()) << "neither device nor amplifier";
    b->setDevID("{bad}");
    click(b);
    EXPECT_TRUE(window.stores.isEmpty()) << "an unreadable device is none";
    // The unreadable device text is still set. The amplifier alone permits the request, which then
    // carries a null device.
    b->setAmpID(kAmp);
    click(b);
    ASSERT_EQ(window.stores.size(), 1);
    EXPECT_TRUE(window.stores[0].device == GUID_NULL);
    EXPECT_TRUE(window.stores[0].amp == KXESceneRecallButton::parseId(kAmp));
    EXPECT_EQ(window.stores[0].sceneNo, 4u);
    // The window is connected to the recall signal too, so an empty list proves that none was
    // sent.
    EXPECT_TRUE(window.recalls.isEmpty()) << "a store button never recalls";
    EXPECT_EQ(b->buttonState(), 0);
}

// A changed label keeps the lit state; a changed binding puts the button out.
TEST(SceneButtons, PropertyChangesOfTheBindingPutTheButtonOut)
{
    const struct {
        const char* cls;
        const char* key;
        QVariant value;
        int on;
        QStringList reported;
    } cases[] = {
        {"KXESceneRecallButton", "offText", QString("A"), 1, {"offText"}},
        {"KXESceneRecallButton", "sceneNo", 5, 0, {"sceneNo"}},
        {"KXESceneRecallButton", "sceneRecallType", 0, 0, {"sceneRecallType"}},
        {"KXESceneStoreButton", "titleAlign", 2, 1, {"titleAlign"}},
        {"KXESceneStoreButton", "sceneNo", 5, 0, {"sceneNo"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.cls << " " << k.key);
        ButtonForm form(oneButton(k.cls, QSize(80, 20), kAmpScene3));
        auto* b = form.button<KXESceneRecallButton>();
        ASSERT_TRUE(b);
        // The button must be lit first, or the rows expecting 0 would prove nothing. Store buttons
        // follow the same record.
        b->changeCurrentScene(record(1, kAmp, 3));
        PropertyMap map = b->fillPropertyMap();
        // Assigning through the map's index operator would insert a missing key, so its presence
        // is checked first.
        ASSERT_TRUE(map.contains(k.key));
        map[k.key] = {k.value, true};
        b->applyPropertyMap(map);
        EXPECT_EQ(b->buttonState(), k.on);
        EXPECT_EQ(b->property(k.key), k.value);
        // The whole map is applied, but the host must get a single report that names just the
        // edited property.
        ASSERT_EQ(form.host.propertyReports.size(), 1);
        EXPECT_EQ(form.host.propertyReports[0], k.reported);
    }
    // A store button's map has no sceneRecallType, although a recall button's has one. The names
    // are compared in order, so the expected list must stay sorted.
    ButtonForm form(oneButton("KXESceneStoreButton"));
    EXPECT_EQ(form.button<KXESceneRecallButton>()->fillPropertyMap().keys(),
              (QStringList{"ampID", "devID", "editMark", "editMarkText", "font", "height", "offButtonColor", "offText",
                           "onButtonColor", "sceneNo", "titleAlign", "width"}));
}
