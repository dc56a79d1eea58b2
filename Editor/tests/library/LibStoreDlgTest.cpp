// The library store dialog answered as a user would: the protection matrix,
// the targets it returns, and the read-only and overwrite checks that send
// the user back to it.

#include "FormTexts.h"
#include "KXELibStoreDlg.h"
#include "MyMessageBox.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Answers the dialog by choosing each name in turn, as long as the dialog asks.
ModalRunner chooseNames(QStringList names, const std::function<void(KXELibStoreDlg&)>& before = {})
{
    // The runner owns its copy of the names and uses them up as it answers, hence mutable.
    // `before` runs once per call, ahead of the first name, so a test can set buttons before
    // anything is accepted.
    return [names, before](QDialog* dialog) mutable {
        auto& store = static_cast<KXELibStoreDlg&>(*dialog);
        if (before)
            before(store);
        // A refused name leaves the result short of Accepted, and the next name is tried. When the
        // names run out first, that unaccepted result is returned and the loop cannot hang.
        while (!names.isEmpty() && store.result() != QDialog::Accepted) {
            store.fileDialog()->selectFile(names.takeFirst());
            // QFileDialog declares accept() protected; through the QDialog base it is public and,
            // being virtual, still runs the file dialog's own override.
            static_cast<QDialog*>(store.fileDialog())->accept();
        }
        return store.result();
    };
}

// Records each message box and answers it with `answer`. The runner captures `this`, so the log
// must outlive the dialog run that uses it.
struct MessageLog {
    QStringList texts;
    QStringList captions;
    int answer = MyButton::Yes;

    ModalRunner runner()
    {
        return [this](QDialog* dialog) {
            auto* box = static_cast<MyMessageBox*>(dialog);
            texts << box->text();
            captions << box->windowTitle();
            return answer;
        };
    }
};

// ASSERT_TRUE needs a void function and returns from this helper only: a failed open is recorded,
// but the calling test goes on.
void touchFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

TEST(LibStoreDlg, ShowsItsFormsTexts)
{
    KXELibStoreDlg dialog(nullptr, 0, QString(), 0);
    EXPECT_TRUE(textsAreTheForms(dialog, formTexts<Ui::KXELibStoreDlg>()));
}

TEST(LibStoreDlg, MatrixIsGreyedWithViewUntilCheckedAndKeepsOneCategoryFromEdit)
{
    KXELibStoreDlg dialog(nullptr, 0, QString(), 0);
    for (int category = 0; category < 3; ++category)
        EXPECT_TRUE(dialog.levelButton(category, 1)->isChecked());
    EXPECT_FALSE(dialog.polarityGroup->isEnabled());
    // Each category takes two bits: 1 << 4 | 1 << 2 | 1 = 0x15. The protect bit, 64, is absent
    // while the box is unchecked.
    EXPECT_EQ(dialog.packedChoice(), 0x15);

    dialog.protectCheck->setChecked(true);
    EXPECT_TRUE(dialog.polarityGroup->isEnabled() && dialog.othersGroup->isEnabled());
    dialog.levelButton(0, 0)->setChecked(true);
    dialog.levelButton(1, 0)->setChecked(true);
    // With categories 0 and 1 both at level 0, the last one loses its level 0 button, while the
    // two already there keep theirs and can still be changed.
    EXPECT_FALSE(dialog.levelButton(2, 0)->isEnabled());
    EXPECT_TRUE(dialog.levelButton(0, 0)->isEnabled());
    // Moving category 1 away from level 0 leaves only one category there, which frees the button
    // of category 2 again.
    dialog.levelButton(1, 2)->setChecked(true);
    EXPECT_TRUE(dialog.levelButton(2, 0)->isEnabled());
    // 64 for the checked box, category 0 at 0, category 1 at 2 (8) and category 2 at its initial 1
    // make 73.
    EXPECT_EQ(dialog.packedChoice(), 64 | (0 << 4) | (2 << 2) | 1);

    // A packed choice given back shows again as it was.
    KXELibStoreDlg again(nullptr, 0, QString(), dialog.packedChoice());
    EXPECT_TRUE(again.protectCheck->isChecked());
    EXPECT_TRUE(again.levelButton(1, 2)->isChecked());
    EXPECT_EQ(again.packedChoice(), dialog.packedChoice());

    // Only the mode that may make a protected copy shows the panel.
    KXELibStoreDlg plain(nullptr, 2, QString(), 0);
    // The dialog is never shown, so isVisible() would be false for any panel; isHidden() is true
    // only for one hidden on its own account.
    EXPECT_TRUE(plain.protectPanel->isHidden());
    EXPECT_EQ(plain.fileDialog()->nameFilters(), QStringList{QStringLiteral("Library File (*.ce2)")});
}

TEST(LibStoreDlg, ReturnsTheBaseAndTheChoices)
{
    QTemporaryDir folder;
    KXELibStoreDlgData data;
    data.initialPath = folder.path();
    const QString chosen = folder.filePath(QStringLiteral("eq.CE2"));
    ASSERT_TRUE(KXELibStoreDlg::run(data, chooseNames({chosen}, [](KXELibStoreDlg& store) {
                                        store.protectCheck->setChecked(true);
                                        store.levelButton(0, 2)->setChecked(true);
                                    })));
    // The base path comes back without its extension, which is recognised in capitals too:
    // "eq.CE2" gives "eq".
    EXPECT_EQ(data.basePath, folder.filePath(QStringLiteral("eq")));
    EXPECT_EQ(data.protect, 1);
    // Only category 0 was moved, to 2; the other two report the initial level 1.
    EXPECT_EQ(data.levels, (LibFile::Levels{2, 1, 1}));

    KXELibStoreDlgData cancelled;
    cancelled.basePath = QStringLiteral("kept");
    // A rejected run must leave the caller's data as it was, so the base path set beforehand
    // survives.
    EXPECT_FALSE(KXELibStoreDlg::run(cancelled, [](QDialog*) { return int(QDialog::Rejected); }));
    EXPECT_EQ(cancelled.basePath, QLatin1String("kept"));
}

TEST(LibStoreDlg, ExistingTargetsGiveOneQuestionAndNoAsksAgain)
{
    QTemporaryDir folder;
    touchFile(folder.filePath(QStringLiteral("eq.ce2")));
    touchFile(folder.filePath(QStringLiteral("eq.cep")));
    MessageLog messages;
    messages.answer = MyButton::No;
    KXELibStoreDlgData data;
    data.protect = 1;
    data.levels = {1, 2, 0};
    // The first name is refused by the No answer, the second has no existing target and is
    // accepted without a question. The runner touches no level button, so the levels given in must
    // come out again.
    ASSERT_TRUE(KXELibStoreDlg::run(
        data, chooseNames({folder.filePath(QStringLiteral("eq.cep")), folder.filePath(QStringLiteral("new"))}),
        messages.runner()));
    // Choosing eq.cep with protection on checks both eq.ce2 and eq.cep, yet they share a single
    // message that lists the two paths.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.captions[0], QLatin1String("File Already Exists"));
    EXPECT_EQ(messages.texts[0],
              QStringLiteral("The file already exists. Do you wish to overwrite it?\n\n  %1\n  %2")
                  .arg(folder.filePath(QStringLiteral("eq.ce2")), folder.filePath(QStringLiteral("eq.cep"))));
    EXPECT_EQ(data.basePath, folder.filePath(QStringLiteral("new")));
    EXPECT_EQ(data.levels, (LibFile::Levels{1, 2, 0}));
}

TEST(LibStoreDlg, ReadOnlyTargetReopensAtTheChosenFileWithTheChoicesKept)
{
    QTemporaryDir folder;
    const QString locked = folder.filePath(QStringLiteral("eq.cep"));
    touchFile(locked);
    QFile::setPermissions(locked, QFile::ReadOwner);
    // Some users, such as root, may write regardless of the permission bits; the refusal could not
    // occur then, so the case is skipped.
    if (QFileInfo(locked).isWritable())
        GTEST_SKIP() << "this user may write any file";
    MessageLog messages;
    KXELibStoreDlgData data;
    data.mode = 1;
    data.levels = {2, 2, 0};
    QString reshownAt;
    // No packed choice is negative, so -1 shows that the runner never got as far as reading one.
    int choiceWhenReshown = -1;
    // Answers only once and then reads the dialog after the refusal. The result is still not
    // Accepted, so the run as a whole returns false.
    const ModalRunner runner = [&](QDialog* dialog) {
        auto& store = static_cast<KXELibStoreDlg&>(*dialog);
        store.fileDialog()->selectFile(locked);
        static_cast<QDialog*>(store.fileDialog())->accept();
        reshownAt = store.fileDialog()->selectedFiles().value(0);
        choiceWhenReshown = store.packedChoice();
        return store.result();
    };
    EXPECT_FALSE(KXELibStoreDlg::run(data, runner, messages.runner()));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.captions[0], QLatin1String("Critical Error"));
    EXPECT_EQ(messages.texts[0],
              QStringLiteral("Cannot open file : \n  %1\n\nPlease choose a new filename.").arg(locked));
    EXPECT_EQ(reshownAt, locked);
    // The levels pack to 2 << 4 | 2 << 2 | 0 = 40, without the 64 of a checked protect box.
    EXPECT_EQ(choiceWhenReshown, LibFile::packStoreChoice(false, {2, 2, 0}));
}
