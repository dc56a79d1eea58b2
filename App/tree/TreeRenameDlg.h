#pragma once
// The rename dialog of the tree: a new label for an area, a device or an amp
// and, for a device or amp whose model has channel labels, the labels of its
// channels. It only collects and checks the texts; whoever opened it writes
// them. Its layout is the form TreeRenameDlg.ui. GUI thread.
//
// Labels go to the devices as Windows-1252 bytes: a label may hold 17 bytes,
// for a model of the RLQ series 31 and 12 per channel label. The edits take
// as many characters, and Windows-1252 has one byte per character, so the
// byte check on OK is a guard that a user cannot trip through the edits.

#include "FormDialog.h"
#include "ui_TreeRenameDlg.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QLineEdit;

class CTreeRenameDlg : public FormDialog<Ui::CTreeRenameDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(CTreeRenameDlg)
public:
    explicit CTreeRenameDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                            Qt::WindowFlags flags = Qt::WindowFlags());
    ~CTreeRenameDlg() override;

    // The single-label form: fieldLabel names the edit, which holds label.
    // modelName picks the limits; empty for an area.
    void setInfo(const QString& modelName, const QString& fieldLabel, const QString& label);
    // The label-and-channels form: one row per channel label, named by the
    // "/"-separated part of rowLabels (empty where there are fewer parts).
    // Empty texts may be confirmed in this form.
    void setMultiInfo(const QString& modelName, const QString& fieldLabel, const QString& label,
                      const QString& rowLabels, const QStringList& channelLabels);

    // The accepted label, and the accepted channel labels in row order; both
    // meaningful only after the dialog was accepted.
    [[nodiscard]] QString name() const { return newName; }
    void getNames(QString& label, QStringList& channelLabels) const;

    // The channel rows' edits, in row order.
    [[nodiscard]] const QList<QLineEdit*>& channelEdits() const { return extraEdits; }

public slots:
    // OK follows the texts: disabled while the label or a channel label is empty.
    void slotTextChanged(const QString& text);
    // Refuses, keeping the dialog open with the old texts back, a text whose
    // Windows-1252 bytes pass its limit; warns once per distinct limit.
    void accept() override;

private:
    // False, after the warning unless message already holds it, when text
    // has more than limit bytes.
    bool checkLength(const QString& text, QString& message, int limit);
    bool checkExtraNames(QString& message);
    [[nodiscard]] int labelLimit() const;
    [[nodiscard]] int channelLimit() const;
    [[nodiscard]] bool isRlqModel() const;
    QGridLayout* placeLabelRow(const QString& fieldLabel, const QString& label, const char* gridName);
    void placeButtons(QGridLayout* grid, int row, const char* boxName);

    QStringList extraNames;
    QStringList extraInitial;
    QString newName;
    QString initialName;
    QList<QLineEdit*> extraEdits;
    QString modelName;
};
