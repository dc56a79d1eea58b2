// The library file selection on a temporary user library folder: which files
// the tree offers, how a tick spreads through it, the empty tree, and a
// picture for a person to look at.

#include "CustomCheckListItem.h"
#include "FormTexts.h"
#include "GuidPath.h"
#include "LibrarySelectDlg.h"
#include "SharedGuids.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The document as the dialog asks it: the user library folder preference,
// or none.
class LibraryHost final : public IKXClientServices {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // Any other id is refused with *ppv left as it was, so a caller must look at the result
        // before using the pointer.
        if (riid != kxIidOf<IKXClientServices>() && riid != IID_IUnknown)
            return E_NOINTERFACE;
        AddRef();
        *ppv = static_cast<IKXClientServices*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return refs.increment(); }
    // The count only goes down here and nothing is deleted, because the host is a member of the
    // fixture and not a heap object.
    ULONG Release() override { return refs.decrement(); }
    HRESULT Get(const GUID* key, tagKXSTR*, int, void* data) override
    {
        auto* preference = static_cast<tagKXPREFERENCE*>(data);
        // The order of the tests matters: preference is read only once the key is known to be
        // AppPreference. A null folder fails the request, while an empty but non-null one would
        // still be answered.
        if (folder.isNull() || !key || *key != DocGuid::AppPreference || preference->kind != DocGuid::LibraryFolder)
            return E_FAIL;
        preference->value.type = KXPrmType::Text;
        preference->value.value.str = toWideString(folder);
        return S_OK;
    }
    HRESULT Set(const GUID*, tagKXSTR*, int, void*) override { return E_NOTIMPL; }
    HRESULT Notify(const GUID*, tagKXSTR*, int, void*) override { return E_NOTIMPL; }
    HRESULT PostReceived(const GUID*, tagKXSTR*, int, void*) override { return E_NOTIMPL; }

    QString folder;
    KXRefCount refs;
};

class LibrarySelect : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // QTemporaryDir::path() ends without a separator, so the slash is added to make the
        // preference a folder with its trailing "/".
        host.folder = dir.path() + "/";
    }

    // Makes an empty file and the folders above it. A failed ASSERT leaves only this helper, not
    // the test that called it.
    void touch(const QString& relative)
    {
        const QString path = dir.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Finds the first row in tree order with this text, so the file and folder names within one
    // test have to be unique. The cast relies on the tree holding CCustomCheckListItem rows.
    CCustomCheckListItem* row(const QString& text) const
    {
        for (QTreeWidgetItemIterator it(dialog.listViewLibrary); *it; ++it) {
            if ((*it)->text(0) == text)
                return static_cast<CCustomCheckListItem*>(*it);
        }
        return nullptr;
    }

    // The rows as "<depth><text>:<on>", in tree order.
    QStringList rows() const
    {
        QStringList seen;
        for (QTreeWidgetItemIterator it(dialog.listViewLibrary); *it; ++it) {
            int depth = 0;
            // Each parent adds one dash: Y.cep lies below Maker and Library, so it reads
            // "--Y.cep:1" when ticked.
            for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
                ++depth;
            seen << QString(depth, '-') + (*it)->text(0) + ':'
                        + (static_cast<CCustomCheckListItem*>(*it)->isOn() ? "1" : "0");
        }
        return seen;
    }

    // The row's check box turned over as a click or the space key turns it:
    // through the item's data, which the tree announces as a change.
    static void click(CCustomCheckListItem* item)
    {
        // row() gives null for a text that is not in the tree; checking here turns a misspelt name
        // into a test failure instead of a crash.
        ASSERT_NE(item, nullptr);
        item->setOn(!item->isOn());
    }

    // The order of these members matters. They are destroyed from last to first, so the dialog
    // goes while the host whose reference it holds still exists, and the folder is removed last.
    QTemporaryDir dir;
    LibraryHost host;
    LibrarySelectDlg dialog;
};

} // namespace

TEST_F(LibrarySelect, TheTreeOffersTheLibraryFilesBelowLibraryAllTicked)
{
    EXPECT_TRUE(textsAreTheForms(dialog, formTexts<Ui_LibrarySelectDlg>()));
    // Three of these names are to be offered: .CE2, .sla and .cep, whatever their case. The .txt
    // file and readme have other endings, and elsewhere.ce2 lies outside Library.
    touch("Library/a.CE2");
    touch("Library/b.txt");
    touch("Library/Maker/z.sla");
    touch("Library/Maker/Y.cep");
    touch("Library/Empty/readme");
    touch("elsewhere.ce2");
    ASSERT_TRUE(dialog.setup(&host));
    // The order ignores case, else Empty and Maker would come before a.CE2. Empty has a row
    // although none of its files is offered.
    EXPECT_EQ(rows(), (QStringList{"Library:1", "-a.CE2:1", "-Empty:1", "-Maker:1", "--Y.cep:1", "--z.sla:1"}));
    EXPECT_TRUE(dialog.listViewLibrary->isEnabled());
    // The selection lists only files, and those of a subfolder come before the files beside it:
    // Maker's two precede a.CE2, unlike in the tree.
    EXPECT_EQ(dialog.selectedLibraries(),
              (QStringList{dir.filePath("Library/Maker/Y.cep"), dir.filePath("Library/Maker/z.sla"),
                           dir.filePath("Library/a.CE2")}));
    EXPECT_EQ(host.refs.value(), 2u) << "the services are held while the dialog is";

    dialog.resize(420, 240);
    dialog.show();
    const QString folder = QString::fromUtf8(TARNEL_LIBRARY_SCREENSHOTS);
    QDir().mkpath(folder);
    EXPECT_TRUE(dialog.grab().save(folder + "/LibrarySelectDlg.png"));
}

TEST_F(LibrarySelect, UntickingAFolderUnticksBelowAndEveryAncestorLeftWithoutATick)
{
    touch("Library/A/B/one.ce2");
    touch("Library/A/B/two.ce2");
    touch("Library/A/C/three.ce2");
    touch("Library/top.ce2");
    ASSERT_TRUE(dialog.setup(&host));

    // B takes its two files with it, but A and Library stay ticked because three.ce2 and top.ce2
    // still are.
    click(row("B"));
    EXPECT_EQ(rows(), (QStringList{"Library:1", "-A:1", "--B:0", "---one.ce2:0", "---two.ce2:0", "--C:1",
                                   "---three.ce2:1", "-top.ce2:1"}));
    // This was the last tick below A, so C and A go off; Library follows only when top.ce2 is
    // unticked next.
    click(row("three.ce2"));
    click(row("top.ce2"));
    EXPECT_EQ(rows(), (QStringList{"Library:0", "-A:0", "--B:0", "---one.ce2:0", "---two.ce2:0", "--C:0",
                                   "---three.ce2:0", "-top.ce2:0"}));
    EXPECT_TRUE(dialog.selectedLibraries().isEmpty());

    // Ticking works upwards too: B, A and Library come on again, while the sibling one.ce2 stays
    // off.
    click(row("two.ce2"));
    EXPECT_EQ(dialog.selectedLibraries(), QStringList{dir.filePath("Library/A/B/two.ce2")});
    EXPECT_EQ(rows().mid(0, 5), (QStringList{"Library:1", "-A:1", "--B:1", "---one.ce2:0", "---two.ce2:1"}));

    dialog.pushButtonSelectAll->click();
    // Four files are counted, since the folder rows are ticked but never part of the selection.
    EXPECT_EQ(dialog.selectedLibraries().size(), 4);
    dialog.pushButtonClearAll->click();
    EXPECT_FALSE(rows().join(' ').contains(":1"));
}

TEST_F(LibrarySelect, NoLibraryFileGivesAnEmptyDisabledTree)
{
    // The folders exist but hold nothing to offer, so not even a Library row is made. OK stays
    // enabled, so the dialog can still be accepted with an empty selection.
    touch("Library/Maker/notes.txt");
    ASSERT_TRUE(dialog.setup(&host));
    EXPECT_EQ(dialog.listViewLibrary->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.listViewLibrary->isEnabled());
    EXPECT_FALSE(dialog.pushButtonSelectAll->isEnabled());
    EXPECT_FALSE(dialog.pushButtonClearAll->isEnabled());
    EXPECT_TRUE(dialog.pushButtonOK->isEnabled());
    EXPECT_TRUE(dialog.selectedLibraries().isEmpty());

    // A second dialog is used because the folder is asked for during setup, and the first one has
    // already been set up.
    LibrarySelectDlg missing;
    host.folder = dir.filePath("none");
    EXPECT_TRUE(missing.setup(&host)) << "a missing folder is an empty tree";
    EXPECT_EQ(missing.listViewLibrary->topLevelItemCount(), 0);
}

TEST_F(LibrarySelect, WithoutTheFolderPreferenceTheDialogIsNotSetUp)
{
    // A default QString is null, which makes the host's Get return E_FAIL; an empty string literal
    // would not do that.
    host.folder = QString();
    EXPECT_FALSE(dialog.setup(&host));
    EXPECT_FALSE(dialog.setup(nullptr));
}
