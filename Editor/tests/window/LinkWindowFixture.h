#pragma once
// The parameter link window on the shipped document through the editor
// manager: a project with global and local parameter links, global and local
// component links, a member whose parameter the device keeps to itself, a
// member without amplifier and a device of two amplifiers.

#include "CptLinkMng.h"
#include "EditorEvents.h"
#include "KXEListViewItem.h"
#include "ListFixture.h"
#include "PrmLinkDlg.h"
#include "PrmLinkMng.h"
#include "WindowDocFixture.h"

#include <QCoreApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// Failures name the rows, not their bytes.
inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << "\n  " << texts.join(QStringLiteral("\n  ")).toStdString();
}

inline const QString kRackC = QStringLiteral("{D0000000-0000-4000-8000-000000000031}");
inline const QString kRackD = QStringLiteral("{D0000000-0000-4000-8000-000000000032}");
inline const QString kLeft = QStringLiteral("{A0000000-0000-4000-8000-000000000031}");
inline const QString kRight = QStringLiteral("{A0000000-0000-4000-8000-000000000032}");
inline const QString kNull = QString::fromLatin1(kxNullGuidText);

// A model on the list fixture's database: memory 1 holds two channels.
inline constexpr char kTreeModel[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<DeviceDescription>
 <Dev model="LinkModel" version="V1.0" type="Slave" ch="2" ui_type="2" series="GRx"/>
 <Mems>
  <Mem id="1" storage="scn" role="1" alert="0" linkmax="16" label="Amp Control" safe="0">
   <Cpt type="built_in" db="ListFixture" cpt="Fixture Channel" label="Input" library="0" uid="1"/>
   <Cpt type="built_in" db="ListFixture" cpt="Fixture Channel" label="Output" library="0" uid="2"/>
  </Mem>
 </Mems>
</DeviceDescription>
)";

inline const KXPRM_ID kTreeLevel = ListFixture::prmId(1, 1, 0, 0, 1);
inline const KXPRM_ID kTreeHidden = ListFixture::prmId(1, 1, 0, 0, 2);
inline const KXPRM_ID kTreeMuted = ListFixture::prmId(1, 1, 0, 0, 3);

// What the manager is asked to mark: the kind and path of every selection
// report, as the editor manager's event carries them.
class SelectionSpy : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Type(EditorEvent::SelPrmListGroup)) {
            const auto* e = static_cast<SelPrmListGroupEvent*>(event);
            reports << QStringLiteral("%1 %2").arg(e->category()).arg(e->path());
        }
        return false;
    }
    QStringList reports;
};

class LinkWindowOnDocument : public WindowDocFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        prepare();
        QString error;
        ASSERT_TRUE(ListFixture::install(dir.filePath("app"), error)) << error.toStdString();
        writeFile(dir.filePath("app") + "/Devices/LinkModel", kTreeModel);
        startDocument();
        links()->setDialogFactory([this](CPrmLinkMng* manager) {
            auto made = std::make_unique<KXEPrmLinkDlg>(manager);
            window = made.get();
            return made;
        });
        buildProject();
    }
    CPrmLinkMng* links() const { return mng->linkManager(); }

    void buildProject()
    {
        ListProject project(list.get());
        ASSERT_EQ(project.addArea(kDocArea, "Hall"), S_OK);
        ASSERT_EQ(project.addDevice(kFormDev1, kDocArea, "Rack A", "TestAmp"), S_OK);
        ASSERT_EQ(project.addDevice(kFormDev2, kDocArea, "Rack B", "TestAmp"), S_OK);
        ASSERT_EQ(project.addDevice(kRackC, kDocArea, "Rack C", "LinkModel"), S_OK);
        ASSERT_EQ(project.addDevice(kRackD, kDocArea, "Rack D", "LinkModel"), S_OK);
        addAmp(kRackD, kLeft, 1, "Left");
        addAmp(kRackD, kRight, 2, "Right");
        selectArea(kDocArea);

        // Local parameter links: Rack B has none, Rack C's only one is hidden.
        localLink(kFormDev1, kNull, "", {kGain});
        localLink(kRackC, kNull, "Secret", {kTreeHidden});
        localLink(kRackD, kLeft, "Pair", {kTreeLevel, kTreeMuted});
        // A global component link of both racks' first components (group
        // 1), one of no components (group 2), and a local one on each of
        // Rack D's amplifiers. Groups and global links share one numbering.
        CCptLinkMng(nullptr, mng, kDocArea, ampOf(kFormDev1) + "/1/1", true).addToLink(0, false);
        CCptLinkMng(nullptr, mng, kDocArea, ampOf(kFormDev2) + "/1/1", true).addToLink(1, false);
        tagKXLINK empty{};
        int index = 0;
        int made = 0;
        ASSERT_TRUE(mng->insertCptLink(kDocArea, &empty, &index, &made));
        ASSERT_EQ(made, 2);
        for (const QString& amp : {kLeft, kRight}) {
            CCptLinkMng(nullptr, mng, kDocArea, kRackD + "/" + amp + "/1/1", true).addToLink(0, true);
            CCptLinkMng(nullptr, mng, kDocArea, kRackD + "/" + amp + "/1/2", true).addToLink(1, true);
        }
        // Global parameter links 3 to 5: one without a name over the two gains, one
        // holding a parameter the device keeps to itself, one on an amplifier.
        globalLink("", {Member{kFormDev1, kNull, kGain}, Member{kFormDev2, kNull, kGain}});
        globalLink("Hidden", {Member{kRackC, kNull, kTreeLevel}, Member{kRackC, kNull, kTreeHidden}});
        globalLink("Amps", {Member{kRackD, kLeft, kTreeLevel}});
    }
    void addAmp(const QString& device, const QString& amp, WORD number, const QString& label)
    {
        KXAmpInfo record;
        ASSERT_TRUE(stringToGuid(amp, record.record()->id));
        record.setName(label);
        record.record()->desc = toWideString(QStringLiteral("LinkModel"));
        record.record()->no = number;
        ASSERT_EQ(insertInWrite(DocGuid::Amplifier, device, record.record(), sizeof(tagKXAMP)), S_OK);
    }
    struct Member {
        QString device;
        QString amp;
        KXPRM_ID prm;
    };
    static tagKXLINK_ITEM item(const Member& m)
    {
        tagKXLINK_ITEM item{};
        stringToGuid(m.device, item.device);
        stringToGuid(m.amp, item.amp);
        item.mem = 1;
        item.prm = m.prm;
        return item;
    }
    void globalLink(const QString& name, const QList<Member>& members)
    {
        KXLinkInfo link;
        link.record()->label = toWideString(name);
        int number = 0;
        ASSERT_TRUE(mng->insertPathLink(kDocArea, link.record(), &number));
        for (const Member& m : members) {
            const tagKXLINK_ITEM member = item(m);
            const QString path =
                QStringLiteral("%1/%2/%3").arg(kDocArea).arg(number).arg(CKXEditorMngCore::linkItemToPath(member));
            ASSERT_TRUE(mng->insertPathLinkItem(path, &member));
        }
    }
    void localLink(const QString& device, const QString& amp, const QString& name, const QList<KXPRM_ID>& prms)
    {
        const QString memory = device + "/" + amp + "/1";
        KXLinkInfo link;
        link.record()->type = 1;
        link.record()->label = toWideString(name);
        int number = 0;
        ASSERT_TRUE(mng->insertLink(memory, link.record(), &number));
        for (const KXPRM_ID& prm : prms) {
            const tagKXLINK_ITEM member = item(Member{device, amp, prm});
            ASSERT_TRUE(mng->insertLinkItem(memory + "/" + QString::number(number), &member));
        }
    }
    void show()
    {
        links()->showLinkDialog(true);
        QCoreApplication::sendPostedEvents(links());
        ASSERT_NE(window, nullptr);
    }
    // Every row of a tree, depth first, indented by two spaces a level.
    static QStringList rows(const QTreeWidget* tree)
    {
        QStringList out;
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                ++depth;
            out << QString(depth * 2, ' ') + (*it)->text(0);
        }
        return out;
    }
    // Every key of a map with the text of its row.
    static QStringList keys(const KXEPrmLinkDlg::ItemMap& map)
    {
        QStringList out;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out << it.key() + " = " + it.value()->text(0);
        return out;
    }
    KXEListViewItem* row(int page, const QString& key) { return window->itemMap(page)->value(key); }
    // The user may change links; the window is shown and has heard so.
    void showEditable()
    {
        giveAdminRole(kDocArea, 1);
        setRoleRights(1, 0xFFFFFFFF);
        show();
        flush();
    }
    // The document's notices and the link events they become, delivered.
    void flush()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(mng);
            QCoreApplication::sendPostedEvents(links());
        }
    }

    KXEPrmLinkDlg* window = nullptr;
};

inline const QString kA = kFormDev1;
inline const QString kB = kFormDev2;

// The rows of a tree down to `depth` levels below the top.
inline QStringList rowsTo(const QTreeWidget* tree, int depth)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        int level = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++level;
        if (level <= depth)
            out << QString(level * 2, ' ') + (*it)->text(0);
    }
    return out;
}

inline QString key(const QStringList& parts)
{
    return parts.join('/');
}
