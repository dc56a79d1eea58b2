/*
 * Lays out a rename form at run time, one label row plus optional channel rows, and on OK hands
 * back the texts that fit their byte limits. A caller fills the dialog once through setInfo or
 * setMultiInfo, runs it, and reads the names after acceptance. Both fillers store the model name
 * first, because the limits for every edit derive from it. The starting texts are kept so that
 * accept can put them back in place of a text it refuses.
 */
#include "TreeRenameDlg.h"

#include "MyMessageBox.h"
#include "Windows1252.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>

namespace {

constexpr int plainLimit = 17;
constexpr int rlqLabelLimit = 31;
constexpr int rlqChannelLimit = 12;
const QSize treeRenameDlgFormSize(400, 90);

} // namespace

CTreeRenameDlg::CTreeRenameDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(treeRenameDlgFormSize);
}

CTreeRenameDlg::~CTreeRenameDlg() = default;

bool CTreeRenameDlg::isRlqModel() const
{
    // The match is case-sensitive and works anywhere in the name; an empty name yields the plain
    // limits.
    return modelName.contains(QLatin1String("RLQ"));
}

int CTreeRenameDlg::labelLimit() const
{
    return isRlqModel() ? rlqLabelLimit : plainLimit;
}

int CTreeRenameDlg::channelLimit() const
{
    return isRlqModel() ? rlqChannelLimit : plainLimit;
}

QGridLayout* CTreeRenameDlg::placeLabelRow(const QString& fieldLabel, const QString& label, const char* gridName)
{
    // Constructed on the dialog, this grid becomes its layout, and a widget takes only one, so
    // fill each dialog only once.
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QLatin1String(gridName));
    grid->setContentsMargins(11, 11, 11, 11);
    grid->setSpacing(16);
    textLabel1->setText(fieldLabel);
    grid->addWidget(textLabel1, 0, 0);
    // The limit goes in before the text, so QLineEdit cuts a longer label at once: 20 characters
    // under a limit of 17 show as the first 17.
    m_NameEdit->setMaxLength(labelLimit());
    m_NameEdit->setText(label);
    grid->addWidget(m_NameEdit, 0, 1);
    m_NameEdit->setFocus();
    return grid;
}

void CTreeRenameDlg::placeButtons(QGridLayout* grid, int row, const char* boxName)
{
    auto* box = new QHBoxLayout;
    box->setObjectName(QLatin1String(boxName));
    box->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    box->addWidget(buttonOk);
    box->addWidget(buttonCancel);
    grid->addLayout(box, row, 0, 1, 2);
}

void CTreeRenameDlg::setInfo(const QString& model, const QString& fieldLabel, const QString& label)
{
    modelName = model;
    QGridLayout* grid = placeLabelRow(fieldLabel, label, "GridLayout1");
    placeButtons(grid, 1, "HBoxLayout1");
    initialName = label;
    // Called directly because setText emits textChanged only when the text differs; an empty label
    // put into an empty edit would otherwise leave OK as it was.
    slotTextChanged(m_NameEdit->text());
}

void CTreeRenameDlg::setMultiInfo(const QString& model, const QString& fieldLabel, const QString& label,
                                  const QString& rowLabels, const QStringList& channelLabels)
{
    // The form's connection is made by signature, which a disconnect naming
    // the slot's member would not find: every connection of the signal to
    // this dialog goes.
    disconnect(m_NameEdit, &QLineEdit::textChanged, this, nullptr);
    modelName = model;
    QGridLayout* grid = placeLabelRow(fieldLabel, label, "GridLayout");
    const QStringList rowTexts = rowLabels.split(QLatin1Char('/'));
    QWidget* previous = m_NameEdit;
    for (int i = 0; i < channelLabels.size(); ++i) {
        grid->addWidget(new QLabel(rowTexts.value(i), this), i + 1, 0);
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(channelLimit());
        edit->setText(channelLabels.at(i));
        grid->addWidget(edit, i + 1, 1);
        // Tab runs from the label through the channels in row order, then to OK and Cancel.
        setTabOrder(previous, edit);
        previous = edit;
        extraEdits.append(edit);
    }
    setTabOrder(previous, buttonOk);
    setTabOrder(buttonOk, buttonCancel);
    placeButtons(grid, int(channelLabels.size()) + 1, "HBoxLayout");
    // The form's fixed 400 x 90 holds one row: the channel rows need the
    // height their layout asks for.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setMinimumSize(treeRenameDlgFormSize.width(), grid->minimumSize().height());
    resize(treeRenameDlgFormSize.width(), grid->sizeHint().height());
    initialName = label;
    extraInitial = channelLabels;
}

void CTreeRenameDlg::getNames(QString& label, QStringList& channelLabels) const
{
    label = newName;
    channelLabels = extraNames;
}

void CTreeRenameDlg::slotTextChanged(const QString&)
{
    buttonOk->setEnabled(true);
    if (m_NameEdit->text().isEmpty()) {
        buttonOk->setEnabled(false);
        return;
    }
    for (const QLineEdit* edit : std::as_const(extraEdits)) {
        if (edit->text().isEmpty()) {
            buttonOk->setEnabled(false);
            return;
        }
    }
}

bool CTreeRenameDlg::checkLength(const QString& text, QString& message, int limit)
{
    // The limit counts encoded bytes, not characters. message gathers the warnings shown during
    // one OK: two channels over 12 warn once, while a label over 31 and a channel over 12 warn
    // twice.
    if (encodeWindows1252(text).size() <= limit)
        return true;
    const QString warning = tr("Maximum number of characters(%1) exceeded.").arg(limit);
    if (!message.contains(warning)) {
        warningBoxWithTexts(this, warning);
        message += warning;
    }
    return false;
}

bool CTreeRenameDlg::checkExtraNames(QString& message)
{
    bool passed = true;
    for (int i = 0; i < extraEdits.size(); ++i) {
        QLineEdit* edit = extraEdits.at(i);
        if (checkLength(edit->text(), message, channelLimit())) {
            // Only passing texts are appended, so positions in extraNames match the rows only when
            // this returns true.
            extraNames.append(edit->text());
        } else {
            edit->setText(extraInitial.value(i));
            passed = false;
        }
    }
    return passed;
}

void CTreeRenameDlg::accept()
{
    const QString text = m_NameEdit->text();
    QString message;
    const bool labelPassed = checkLength(text, message, labelLimit());
    if (labelPassed)
        newName = text;
    else
        m_NameEdit->setText(initialName);
    // An OK that was refused may have left names here; without clearing, the next one would append
    // after them.
    extraNames.clear();
    // The channels are checked even when the label failed, so one OK resets every text that is too
    // long.
    const bool channelsPassed = extraEdits.isEmpty() || checkExtraNames(message);
    if (labelPassed && channelsPassed)
        QDialog::accept();
}
