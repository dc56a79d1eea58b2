// A component library online: the speaker processor of a GR8x in the
// simulator stores its settings through the library strip of its shipped
// form, and a recall after a change puts the stored values back on the
// device.

#include "GR8xWindowsFixture.h"

#include "KXELibStoreDlg.h"
#include "MyMessageBox.h"
#include "SimWire.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>

class LibraryOnline : public GR8xWindows {
protected:
    // The component data the device was last sent for the speaker processor,
    // and how many times it was sent.
    QByteArray devicePreset() const
    {
        const auto presets = sim.oneStep(0).componentPresets;
        for (auto it = presets.cbegin(); it != presets.cend(); ++it) {
            if (it.key().second == kComponent)
                return it.value();
        }
        return QByteArray();
    }
    int presetWrites() const
    {
        int writes = 0;
        for (const auto& logged : sim.frames(0)) {
            SimFrame frame;
            SimRecord record;
            if (simParseFrame(logged.decoded, frame, nullptr) && simParseRecord(frame.payload, record, nullptr)
                && !record.isReply() && record.commandClass == 0x01 && record.subClass == 0x20)
                ++writes;
        }
        return writes;
    }

    // The store dialog takes the name, the recall menu the file, a question
    // is answered yes and a warning noted.
    int answer(QDialog* dialog)
    {
        if (auto* store = qobject_cast<KXELibStoreDlg*>(dialog)) {
            store->fileDialog()->selectFile(storeName);
            static_cast<QDialog*>(store->fileDialog())->accept();
            return store->result();
        }
        if (auto* box = qobject_cast<MyMessageBox*>(dialog)) {
            if (box->codedButton(MyButton::Yes))
                return MyButton::Yes;
            warnings << box->text();
            return MyButton::Ok;
        }
        return QDialog::Rejected;
    }
    QAction* choose(QMenu* menu)
    {
        for (QAction* action : menu->actions()) {
            if (action->menu()) {
                if (QAction* inner = choose(action->menu()))
                    return inner;
            } else if (action->text() == menuChoice) {
                return action;
            }
        }
        return nullptr;
    }

    QString storeName;
    QString menuChoice;
    QStringList warnings;
};

TEST_F(LibraryOnline, ALibraryRecalledAfterAChangePutsTheStoredValuesBackOnTheDevice)
{
    ASSERT_EQ(devices.size(), 1);
    const QString root = dir.filePath("user");
    setUserLibraryRoot(root);
    CWidgetMng* window = openSpeaker();
    ASSERT_NE(window, nullptr);
    const QString& memory = speakerMemory;
    window->setModalRunner([this](QDialog* dialog) { return answer(dialog); });
    window->setMenuRunner([this](QMenu* menu, const QPoint&) { return choose(menu); });

    // Delay time, high-pass frequency, and the second equaliser band's
    // frequency and gain, in the document's numbering.
    const struct {
        KXPRM_ID id;
        const char* stored;
        const char* changed;
    } cases[] = {
        {{kComponent, 2, 0, 0, 2, 0, 0}, "1500", "20"},
        {{kComponent, 3, 0, 0, 4, 0, 0}, "120", "40"},
        {{kComponent, 5, 0, 1, 2, 0, 0}, "1000", "200"},
        {{kComponent, 5, 0, 1, 3, 0, 0}, "-600", "300"},
    };
    for (const auto& c : cases)
        setPrmTextAt(memory, c.id, c.stored);
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return std::all_of(std::begin(cases), std::end(cases),
                           [&](const auto& c) { return !simBytes(c.id).isEmpty(); });
    })) << "the device takes each change";
    QList<QByteArray> stored;
    QStringList storedTexts;
    for (const auto& c : cases) {
        stored << simBytes(c.id);
        storedTexts << prmTextAt(memory, c.id);
    }

    const QString folder = root + "/Library/SpkProc/" + kSpeaker + "/";
    ASSERT_TRUE(QDir().mkpath(folder));
    // A store names the library on the device: it sends the component as it
    // holds it then, its values with it.
    const auto storeAs = [&](const QString& name) {
        const int before = presetWrites();
        storeName = folder + name;
        pressLibraryStrip(window, LibraryButton::Store);
        EXPECT_TRUE(QFileInfo::exists(folder + name + ".ce2")) << warnings.join("|").toStdString();
        EXPECT_TRUE(waitFor([&] {
            QCoreApplication::processEvents();
            return presetWrites() > before;
        }));
        return devicePreset();
    };
    const QByteArray storedPreset = storeAs("speaker");

    for (const auto& c : cases)
        setPrmTextAt(memory, c.id, c.changed);
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        for (int i = 0; i < int(std::size(cases)); ++i) {
            if (simBytes(cases[i].id) == stored[i])
                return false;
        }
        return true;
    })) << "the device takes the changes";
    const QByteArray changedPreset = storeAs("changed");
    ASSERT_NE(changedPreset, storedPreset) << "the component's data carries its values";

    const int before = presetWrites();
    menuChoice = QStringLiteral("speaker.ce2");
    pressLibraryStrip(window, LibraryButton::Load);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("|").toStdString();
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return presetWrites() > before;
    })) << "the recall sends the component to the device";
    // A library keeps the component's values, not the name text a store
    // writes into the component's library name control: but for that text
    // (and the size and check words the header gives for the whole), the
    // device holds the stored component again.
    const QByteArray nameText = QByteArray("\x0b\x07\x00", 3) + "speaker";
    ASSERT_EQ(storedPreset.count(nameText), 1);
    QByteArray withoutName = storedPreset;
    withoutName.replace(nameText, QByteArray("\x0b\x00\x00", 3));
    EXPECT_EQ(devicePreset().mid(16), withoutName.mid(16)) << "the device is sent the stored values again";
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(simBytes(cases[i].id), stored[i]) << "the device holds the stored value " << i << " again";
    // The window shows the recalled values once the document has told it,
    // which may come after the device has taken them.
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        for (int i = 0; i < int(std::size(cases)); ++i) {
            if (prmTextAt(memory, cases[i].id) != storedTexts[i])
                return false;
        }
        return true;
    })) << "the window shows the stored values again";
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(prmTextAt(memory, cases[i].id), storedTexts[i]) << i;
}
