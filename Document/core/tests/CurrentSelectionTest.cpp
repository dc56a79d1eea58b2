// The current selection: writes move the selected area, device, amplifier
// and user, reads return the selected objects' records, and the device and
// area collections keep their own parts. Through the ordinary core with
// recording collections.

#include "DocTestSupport.h"

#include "CoreGuids.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "RecordRoutines.h"
#include "Roles.h"
#include "Users.h"

#include <cstring>

namespace selection {

// Four distinct identifiers, one for each kind of selected object, so an identifier that ends up
// in the wrong place shows as a mismatch.
const GUID area = kxGuid("{A0000000-0000-4000-8000-0000000000A1}");
const GUID device = kxGuid("{D0000000-0000-4000-8000-0000000000D1}");
const GUID amp = kxGuid("{B0000000-0000-4000-8000-0000000000B1}");
const GUID user = kxGuid("{C0000000-0000-4000-8000-0000000000C1}");

// Paths reach the collections in lower case, so the scripted paths and the expected ones are built
// from lower-case GUID texts.
QString key(const GUID& guid)
{
    return guidToString(guid).toLower();
}

// The fixture scripts every collection the selection is read from, each with an answer for a
// single path. A successful read therefore also proves that the core asked at the right path,
// because any other path gives E_FAIL.
class CurrentSelection : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        createDoubledDocument();
        ASSERT_NE(core, nullptr);
        // Each collection answers for the one object it knows, with a name.
        answerAt("Areas", DocGuid::Area, key(area), [](void* out) {
            auto* r = static_cast<tagKXAREA*>(out);
            r->id = area;
            r->name = toWideString("Hall");
        });
        answerAt("Devs", DocGuid::Device, key(device), [](void* out) {
            auto* r = static_cast<tagKXDEV*>(out);
            r->area = area;
            r->id = device;
            r->label = toWideString("Rack 1");
        });
        // An amplifier is addressed below its device, so its path joins both identifiers.
        answerAt("Devs", DocGuid::Amplifier, key(device) + "/" + key(amp), [](void* out) {
            auto* r = static_cast<tagKXAMP*>(out);
            r->id = amp;
            r->label = toWideString("Amp 2");
        });
        answerAt("Users", Users::userType, key(user), [](void* out) {
            auto* r = static_cast<tagKXUESR*>(out);
            r->id = user;
            r->name = toWideString("Operator");
            r->security = 6;
        });
        // The role is found in two steps: the user collection answers role number 3 for the user
        // in the area, and the role collection is then asked at the path "3".
        answerAt("Users", Users::areaRoleType, key(user) + "/" + key(area), [](void* out) {
            const DWORD role = 3;
            std::memcpy(out, &role, sizeof role);
        });
        answerAt("Roles", Roles::roleType, "3", [](void* out) {
            auto* r = static_cast<tagKXROLE*>(out);
            r->id = 3;
            r->label = toWideString("Engineer");
            r->security = 0x55;
            // The label and password are filled in so that the read test can show that they are
            // not passed on.
            r->password = toWideString("role secret");
        });
        // CurrentState is asked of two collections with different records: the area collection
        // answers with a scene link under the selected area, the device collection with a scene
        // under the path the caller gives.
        answerAt("Areas", DocGuid::CurrentState, key(area), [](void* out) {
            auto* r = static_cast<tagKXSLINK*>(out);
            r->number = 5;
            r->label = toWideString("Scene link 5");
        });
        answerAt("Devs", DocGuid::CurrentState, "rack/amp", [](void* out) {
            auto* r = static_cast<tagKXSCN*>(out);
            r->no = 12;
            r->label = toWideString("Scene 12");
        });
    }
    // Scripts an answer that fills the record only at the given path. The path and the fill
    // function are captured by value, because the answer is used long after this call returns.
    void answerAt(const QString& who, const GUID& type, const QString& path, std::function<void(void*)> fill)
    {
        Answer a;
        a.byPath = [path, fill](const QString& at, void* out) {
            if (at != path)
                return E_FAIL;
            fill(out);
            return S_OK;
        };
        script->script(who, "Get", type, a);
    }
    // Writes the selection with all four identifiers filled in, so the flags alone decide which of
    // them take effect. Without a path the core receives a null path record, not an empty one.
    HRESULT select(DWORD parts, const char* path = nullptr, GUID* change = nullptr)
    {
        KXCurInfo current;
        current.record()->area.id = area;
        current.record()->dev.id = device;
        current.record()->amp.id = amp;
        current.record()->user.id = user;
        current.record()->flags = parts;
        // fromLatin1 turns a null pointer into a null QString, so the path object can be built
        // even when it is not used.
        DocPath at(QString::fromLatin1(path));
        return core->requestSet(&DocGuid::CurrentState, path ? at.record() : nullptr, current.record(), change);
    }
    QStringList selected() const
    {
        return {key(core->currentArea()), key(core->currentDevice()), key(core->currentAmp()),
                key(core->currentUser())};
    }
    const QString none = key(GUID_NULL);
};

TEST_F(CurrentSelection, WritesMoveTheFlaggedSelectionsAndANewAreaDropsDeviceAndAmplifier)
{
    // The bits are 0x01 for the area, 0x02 for the device, 0x04 for the amplifier and 0x08 for the
    // user. A selection drops what lies below it unless the same write sets that too: 0x01 clears
    // device and amplifier even though the area stays the same, 0x02 clears the amplifier, and
    // 0x07 keeps all three. The user depends on none of them.
    const struct {
        DWORD parts;
        QStringList after; // area, device, amplifier, user, starting from all selected
    } cases[] = {
        {0x01, {key(area), none, none, key(user)}},
        {0x02, {key(area), key(device), none, key(user)}},
        {0x07, {key(area), key(device), key(amp), key(user)}},
        {0x08, {key(area), key(device), key(amp), key(user)}},
        {0x00, {key(area), key(device), key(amp), key(user)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parts);
        // Every row starts from the full selection, so what a write dropped can be told from what
        // was never set.
        ASSERT_EQ(select(0x0F), S_OK);
        GUID change = GUID_NULL;
        EXPECT_EQ(select(c.parts, nullptr, &change), S_OK);
        EXPECT_EQ(selected(), c.after);
        // A write without flags succeeds but reports no change.
        EXPECT_EQ(change, c.parts ? DocGuid::CurrentState : GUID_NULL);
    }
}

TEST_F(CurrentSelection, CollectionPartsGoToTheirCollectionAndAMissingPathChangesNothing)
{
    script->script("Devs", "Set", DocGuid::CurrentState, {E_ACCESSDENIED});
    script->script("Areas", "Set", DocGuid::CurrentState, {S_OK, DocGuid::CurrentState});
    ASSERT_EQ(select(0x01), S_OK);
    // With the area cleared nothing is selected, so the failing write below would show if it had
    // moved the area first.
    core->setCurrentArea(GUID_NULL);

    // 0x10 without a path fails before anything moves.
    EXPECT_EQ(select(0x11), E_FAIL);
    EXPECT_EQ(selected(), (QStringList{none, none, none, none}));
    EXPECT_TRUE(script->callsOf("Devs").isEmpty());

    // The device collection's answer is the write's; the selection has moved first.
    EXPECT_EQ(select(0x13, "RACK/Amp"), E_ACCESSDENIED);
    EXPECT_EQ(selected(), (QStringList{key(area), key(device), none, none}));
    ASSERT_EQ(script->callsOf("Devs").size(), 1);
    EXPECT_EQ(script->callsOf("Devs").first().path, "rack/amp");

    // 0x20 goes to the area collection under the area the same write selects.
    core->setCurrentArea(GUID_NULL);
    EXPECT_EQ(select(0x21), S_OK);
    ASSERT_EQ(script->callsOf("Areas").size(), 1);
    EXPECT_EQ(script->callsOf("Areas").first().op, "Set");
    EXPECT_EQ(script->callsOf("Areas").first().path, key(area));
}

TEST_F(CurrentSelection, AReadReturnsDeepCopiesOfTheSelectedObjects)
{
    ASSERT_EQ(select(0x0F), S_OK);
    KXCurInfo current;
    // 0x7F asks for all seven parts: the four selections, the device collection's scene (0x10),
    // the area collection's scene link (0x20) and the role (0x40).
    current.record()->flags = 0x7F;
    DocPath path("Rack/AMP");
    ASSERT_EQ(core->requestGet(&DocGuid::CurrentState, path.record(), current.record()), S_OK);
    const tagKXCUR& r = *current.record();
    EXPECT_EQ(r.area.id, area);
    EXPECT_EQ(wideToString(r.area.name), "Hall");
    EXPECT_EQ(r.dev.id, device);
    EXPECT_EQ(wideToString(r.dev.label), "Rack 1");
    EXPECT_EQ(r.amp.id, amp);
    EXPECT_EQ(wideToString(r.amp.label), "Amp 2");
    EXPECT_EQ(wideToString(r.user.name), "Operator");
    EXPECT_EQ(r.user.security, 6u);
    EXPECT_EQ(r.scn.no, 12u);
    EXPECT_EQ(wideToString(r.scn.label), "Scene 12");
    EXPECT_EQ(r.sLink.number, 5u);
    EXPECT_EQ(wideToString(r.sLink.label), "Scene link 5");
    // The role part carries the role's number and rights; its texts, which
    // nobody would free, stay behind.
    EXPECT_EQ(r.role.id, 3u);
    EXPECT_EQ(r.role.security, 0x55u);
    EXPECT_EQ(r.role.label, nullptr);
    EXPECT_EQ(r.role.password, nullptr);
    EXPECT_EQ(r.flags, 0x7Fu);
}

TEST_F(CurrentSelection, FailedReadsEndTheReadAndKeepWhatWasCopied)
{
    // Only area and device are selected, so the amplifier, user and role rows below have nothing
    // valid to read.
    ASSERT_EQ(select(0x03), S_OK);
    // Every row also has the area bit 0x01. The area is read before the part that fails, which is
    // why its name is still expected after an E_FAIL. A missing path is no error for a read,
    // unlike for the write above.
    const struct {
        const char* name;
        DWORD parts;
        const char* path;
        HRESULT hr;
    } cases[] = {
        // A device without an amplifier still asks for one, at the null GUID.
        {"amplifier of none", 0x05, nullptr, E_FAIL},
        {"user of none", 0x09, nullptr, E_FAIL},
        {"role of no user", 0x41, nullptr, E_FAIL},
        {"device part at an unknown path", 0x11, "other", E_FAIL},
        {"device part without a path is not asked for", 0x11, nullptr, S_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script->calls.clear();
        KXCurInfo current;
        current.record()->flags = c.parts;
        DocPath at(QString::fromLatin1(c.path));
        EXPECT_EQ(core->requestGet(&DocGuid::CurrentState, c.path ? at.record() : nullptr, current.record()), c.hr);
        EXPECT_EQ(wideToString(current.record()->area.name), "Hall");
    }
    // The amplifier was asked for at the device joined with the null GUID.
    KXCurInfo current;
    // Only the amplifier is asked for, so the single call to the device collection must be that
    // one; the device's own record is not read along with it.
    current.record()->flags = 0x04;
    script->calls.clear();
    EXPECT_EQ(core->requestGet(&DocGuid::CurrentState, nullptr, current.record()), E_FAIL);
    ASSERT_EQ(script->callsOf("Devs").size(), 1);
    EXPECT_EQ(script->callsOf("Devs").first().path, key(device) + "/" + none);
}

} // namespace selection
