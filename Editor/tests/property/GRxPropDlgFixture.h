/*
 * Tests reach a parameter through a control's binding: its address text and item number become a
 * document id, which the property manager reads or writes under the dialog's path. The helpers
 * that read, write or announce a value all start from the record looked up this way. Announced
 * writes arrive through a callback on sink1 and collect in one list, so a test starts recording
 * before the action it checks.
 */
#pragma once
// The GRx property window's fixture: the family fixture with the document's
// record of a bound control, writes the document announces, and the user's
// typing.

#include "FamilyPropDlgFixture.h"

#include <QSpinBox>
#include <QTest>

#include <vector>

namespace familytest {

struct Written {
    KXPRM_ID id;
    int value;
};

class GRxPropDlgs : public FamilyPropDlgs {
protected:
    // The callback captures this fixture, so it is dropped before the base class tears down.
    void TearDown() override
    {
        sink1.onNotify = {};
        FamilyPropDlgs::TearDown();
    }
    // The document's record of a bound control's parameter.
    bool record(const CPropDlg* dialog, const char* name, KXPrmInfo& info, bool offset = false)
    {
        // With offset set, the binding must carry an offsetLink; "1/2/_0_1_0_0_2_" then gives item
        // 1, head 2 instead of the control's own parameter.
        const PrmBinding b = dialog->bindings().value(QString::fromLatin1(name));
        const int prmNo = offset ? b.offsetLink->prmNo : b.prmNo;
        const int head = offset ? b.offsetLink->prmIdHead : b.prmIdHead;
        const QString address = offset ? b.offsetLink->address : b.address;
        if (!CPropDlg::prmFromAddress(address, head, info.record()->id))
            return false;
        info.record()->id = CPropDlg::documentPrmId(info.record()->id);
        info.record()->select = 0x1FF;
        return mng->getPrm(dialog->itemPath() + "/" + QString::number(prmNo), info.record());
    }
    int value(const CPropDlg* dialog, const char* name)
    {
        KXPrmInfo info;
        EXPECT_TRUE(record(dialog, name, info)) << name;
        return CPropDlg::prmValToInt(info.record()->vals[kxPrmValueSlot]);
    }
    void setValue(const CPropDlg* dialog, const char* name, int v, bool offset = false)
    {
        KXPrmInfo info;
        ASSERT_TRUE(record(dialog, name, info, offset)) << name;
        // Encodes v in the type the document just returned, so the lookup has to come first.
        info.record()->vals[kxPrmValueSlot] = CPropDlg::intToPrmVal(int(info.record()->vals[kxPrmValueSlot].type), v);
        info.record()->select = 0x10;
        const PrmBinding b = dialog->bindings().value(QString::fromLatin1(name));
        mng->setPrm(dialog->itemPath() + "/" + QString::number(offset ? b.offsetLink->prmNo : b.prmNo), info.record(),
                    true);
        // Delivers queued events, so the caller can check their effects at once.
        QCoreApplication::sendPostedEvents();
    }
    // The parameter as the document announces it, with another access word.
    void announceAccess(CPropDlg* dialog, const char* name, DWORD access)
    {
        KXPrmInfo info;
        ASSERT_TRUE(record(dialog, name, info)) << name;
        info.record()->flags = access;
        info.record()->select = 0x10;
        tagKXPRMS prms{1, info.record()};
        // Goes straight to the dialog, not through setPrm.
        dialog->prmsChanged(dialog->itemPath() + "/" + QString::number(dialog->bindings().value(name).prmNo), prms);
    }
    // Every parameter write the document announces from now on.
    void recordWrites()
    {
        // Each call starts an empty list; a parameter written twice afterwards gives two entries,
        // in order.
        written.clear();
        sink1.onNotify = [this](const Note& note) {
            // The pointer is untyped, so the event is checked before the cast.
            if (note.event != guidToString(DocGuid::ParametersChanged) || !note.dataPointer)
                return;
            const auto* prms = static_cast<const tagKXPRMS*>(note.dataPointer);
            for (ULONG i = 0; i < prms->count && prms->items; ++i)
                written.push_back({prms->items[i].id, CPropDlg::prmValToInt(prms->items[i].vals[kxPrmValueSlot])});
        };
    }
    static bool sameId(const KXPRM_ID& a, const KXPRM_ID& b)
    {
        return a.cpt == b.cpt && a.elm == b.elm && a.x == b.x && a.y == b.y && a.prm == b.prm && a.index == b.index;
    }
    KXPRM_ID idOf(const CPropDlg* dialog, const char* name)
    {
        KXPrmInfo info;
        EXPECT_TRUE(record(dialog, name, info)) << name;
        return info.record()->id;
    }
    ManualTimer* timer(DialogTimer* t) { return static_cast<ManualTimer*>(t); }
    // Typed in and confirmed with Return, as the user does.
    static void type(QSpinBox* spin, const QString& text)
    {
        // Typing replaces the selection: "70" over 100 gives 70.
        spin->selectAll();
        QTest::keyClicks(spin, text);
        QTest::keyClick(spin, Qt::Key_Return);
    }

    std::vector<Written> written;
};

} // namespace familytest
