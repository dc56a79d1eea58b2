/*
 * Asks where a library is to be stored and with which protection, and hands the answers back only
 * when the dialog was accepted. The protect flag and the three levels travel as one packed
 * integer, built and taken apart by LibFile; while the dialog is open, the check box and the radio
 * buttons are their only store. The chooser's accepted signal leads to onFileChosen, which derives
 * the target names, has checkTargets ask about them, and either closes the dialog or shows the
 * chooser again.
 */
#include "KXELibStoreDlg.h"

#include "MyMessageBox.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QRadioButton>

bool KXELibStoreDlg::run(KXELibStoreDlgData& data, const ModalRunner& runner, const ModalRunner& messages)
{
    QWidget* owner = data.parent ? data.parent->window() : QApplication::activeWindow();
    // Protection on with levels 0, 1 and 2 packs to 64 + 0 + 4 + 2 = 70. No protection and all
    // levels 0 pack to 0, which setChoice takes as a first showing.
    GuardedRun<KXELibStoreDlg> dialog(new KXELibStoreDlg(owner, data.mode, data.initialPath,
                                                         LibFile::packStoreChoice(data.protect != 0, data.levels)));
    dialog->setMessageRunner(messages);
    bool chosen = false;
    dialog.exec(
        [&](KXELibStoreDlg& dlg, int result) {
            if (result != QDialog::Accepted)
                return;
            bool protect = false;
            LibFile::unpackStoreChoice(dlg.packedChoice(), &protect, &data.levels);
            data.protect = protect ? 1 : 0;
            data.basePath = dlg.basePath();
            chosen = true;
        },
        runner);
    return chosen;
}

KXELibStoreDlg::KXELibStoreDlg(QWidget* parent, int mode, const QString& initialPath, int packed)
    : FormDialog(parent, nullptr, true, {}), m_mode(mode)
{
    setUpForm(QSize(640, mode == 0 ? 560 : 420), [this] {
        // The chooser is created inside this callback, and the code after setUpForm already uses
        // m_files, so the callback has to have run by then.
        m_files = new QFileDialog(fileArea);
        m_files->setObjectName(QStringLiteral("storeFiles"));
        // A QFileDialog is a window of its own by default; as a plain widget it can sit in the
        // layout. That also needs Qt's own chooser, since a platform dialog cannot be embedded.
        m_files->setWindowFlags(Qt::Widget);
        m_files->setOption(QFileDialog::DontUseNativeDialog);
        // The dialog asks about existing targets itself, for all at once.
        m_files->setOption(QFileDialog::DontConfirmOverwrite);
        m_files->setAcceptMode(QFileDialog::AcceptSave);
        m_files->setFileMode(QFileDialog::AnyFile);
        fileLayout->addWidget(m_files);
        connect(m_files, &QFileDialog::accepted, this, &KXELibStoreDlg::onFileChosen);
        // Cancel in the embedded chooser cancels the whole dialog.
        connect(m_files, &QFileDialog::rejected, this, &QDialog::reject);
        connect(protectCheck, &QCheckBox::toggled, this, &KXELibStoreDlg::onProtectToggled);
        // A change of level emits toggled from the button going off as well as the one going on.
        // Running applyEditRule twice does no harm, because it works from the present state alone.
        for (int category = 0; category < 3; ++category)
            for (int level = 0; level < 3; ++level)
                connect(levelButton(category, level), &QRadioButton::toggled, this, &KXELibStoreDlg::applyEditRule);
    });
    // The filter follows the store mode, which only the caller knows.
    const char* filters[] = {"Library File (*.ce2 *.cep)", "Library File (*.cep)", "Library File (*.ce2)"};
    // A mode outside 0 to 2 gets the ".ce2" filter, in line with storeTargets, which falls back to
    // ".ce2" as well.
    m_files->setNameFilter(QString::fromLatin1(filters[mode >= 0 && mode <= 2 ? mode : 2]));
    const QFileInfo start(initialPath);
    // An existing folder is opened as it is. Any other path is split into folder and file name, so
    // a proposed file need not exist yet.
    if (!initialPath.isEmpty() && start.isDir()) {
        m_files->setDirectory(initialPath);
    } else if (!initialPath.isEmpty()) {
        m_files->setDirectory(start.absolutePath());
        m_files->selectFile(start.fileName());
    }
    protectPanel->setVisible(mode == 0);
    setChoice(packed);
}

KXELibStoreDlg::~KXELibStoreDlg() = default;

QRadioButton* KXELibStoreDlg::levelButton(int category, int level) const
{
    // Rows are the categories in the order of LibFile::Levels, columns the level numbers: 0 edit,
    // 1 view, 2 hide.
    QRadioButton* const buttons[3][3] = {{polarityEdit, polarityView, polarityHide},
                                         {levelEdit, levelView, levelHide},
                                         {othersEdit, othersView, othersHide}};
    return buttons[category][level];
}

void KXELibStoreDlg::setChoice(int packed)
{
    if (packed == 0) {
        // A first showing offers View everywhere, greyed until the box is checked.
        for (int category = 0; category < 3; ++category)
            levelButton(category, 1)->setChecked(true);
        protectCheck->setChecked(false);
    } else {
        bool protect = false;
        LibFile::Levels levels{};
        LibFile::unpackStoreChoice(packed, &protect, &levels);
        protectCheck->setChecked(protect);
        // A two-bit field can hold 3, for which there is no button; it falls back to Edit, as the
        // index would otherwise leave the table.
        for (int category = 0; category < 3; ++category)
            levelButton(category, levels[size_t(category)] <= 2 ? levels[size_t(category)] : 0)->setChecked(true);
    }
    // Called directly because setChecked emits toggled only on a change; a box that was and stays
    // unchecked would leave the groups enabled.
    onProtectToggled();
}

// With no button checked in the category, the answer is 1, View.
int KXELibStoreDlg::levelOf(int category) const
{
    if (levelButton(category, 0)->isChecked())
        return 0;
    if (levelButton(category, 2)->isChecked() && !levelButton(category, 1)->isChecked())
        return 2;
    return 1;
}

int KXELibStoreDlg::packedChoice() const
{
    return LibFile::packStoreChoice(protectCheck->isChecked(), {levelOf(0), levelOf(1), levelOf(2)});
}

void KXELibStoreDlg::onProtectToggled()
{
    const bool on = protectCheck->isChecked();
    // Disabling a group leaves its checked button as it is, so packedChoice still reports the
    // levels while protection is off.
    for (QGroupBox* group : {polarityGroup, levelGroup, othersGroup})
        group->setEnabled(on);
    if (on)
        applyEditRule();
}

void KXELibStoreDlg::applyEditRule()
{
    // At most two categories may stay editable.
    const bool p = levelOf(0) == 0;
    const bool l = levelOf(1) == 0;
    const bool o = levelOf(2) == 0;
    int locked = -1;
    if (p && l)
        locked = 2;
    else if (l && o)
        locked = 0;
    else if (p && o)
        locked = 1;
    // With polarity and level both on Edit, locked is 2 and the Edit button of the others is
    // disabled. When one of them leaves Edit, locked is -1, which matches no category, and all
    // three are enabled again.
    for (int category = 0; category < 3; ++category)
        levelButton(category, 0)->setEnabled(category != locked);
}

void KXELibStoreDlg::onFileChosen()
{
    const QString chosen = m_files->selectedFiles().value(0);
    bool protect = false;
    LibFile::Levels levels{};
    LibFile::unpackStoreChoice(packedChoice(), &protect, &levels);
    // The check box counts only in mode 0; in the other modes its panel is hidden.
    const bool protectedCopy = m_mode == 0 && protect;
    // In mode 0 with protection, "/lib/amp.cep" gives the base "/lib/amp" and the targets
    // "/lib/amp.ce2" and "/lib/amp.cep".
    const QString base = LibFile::storeBasePath(chosen, m_mode, protectedCopy);
    if (!chosen.isEmpty() && checkTargets(LibFile::storeTargets(base, m_mode, protectedCopy))) {
        // Set before accept, because run reads basePath once the dialog has been accepted.
        m_basePath = base;
        accept();
        return;
    }
    // Asked again at the chosen file, every other choice as the user left it.
    const QFileInfo file(chosen);
    m_files->setDirectory(file.absolutePath());
    m_files->selectFile(file.fileName());
    // The chooser hid itself when it was accepted, so it has to be shown again.
    m_files->show();
}

bool KXELibStoreDlg::checkTargets(const QStringList& targets)
{
    QStringList existing;
    QStringList readOnly;
    for (const QString& target : targets) {
        const QFileInfo file(target);
        if (!file.exists())
            continue;
        // A read-only file enters both lists, but the read-only message below comes first and ends
        // the check, so no overwrite question is asked about it.
        existing << QStringLiteral("  ") + target;
        if (!file.isWritable())
            readOnly << QStringLiteral("  ") + target;
    }
    if (!readOnly.isEmpty()) {
        GuardedRun<MyMessageBox> box(
            new MyMessageBox(this,
                             QStringLiteral("Cannot open file : \n%1\n\nPlease choose a new filename.")
                                 .arg(readOnly.join(QLatin1Char('\n'))),
                             QMessageBox::Critical, MyButton::Ok | MyButton::Default, 0, 0));
        box->setWindowTitle(QStringLiteral("Critical Error"));
        box.exec(m_messages);
        return false;
    }
    if (existing.isEmpty())
        return true;
    GuardedRun<MyMessageBox> box(
        new MyMessageBox(this,
                         QStringLiteral("The file already exists. Do you wish to overwrite it?\n\n%1")
                             .arg(existing.join(QLatin1Char('\n'))),
                         QMessageBox::Warning, MyButton::Yes, MyButton::No | MyButton::Default, 0));
    box->setWindowTitle(QStringLiteral("File Already Exists"));
    // Only Yes lets the store go on; the default button is No.
    return box.exec(m_messages) == MyButton::Yes;
}
