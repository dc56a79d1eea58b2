#pragma once
// The library store dialog: where a component library goes and, when the
// component's library may be protected, whether a protected copy is made and
// which protection level each category gets. The file chooser is Qt's own
// (not the platform's), with the protection panel below it; the dialog checks
// the target files itself and asks again until the names are usable.
//
// GUI thread only.

#include "FormDialog.h"
#include "GuardedRun.h"
#include "LibFileFormat.h"
#include "ui_KXELibStoreDlg.h"

#include <QString>
#include <QStringList>

class QFileDialog;
class QRadioButton;
class QWidget;

// What the store command and the dialog exchange.
class KXELibStoreDlgData {
public:
    virtual ~KXELibStoreDlgData() = default;

    QWidget* parent = nullptr;
    QString initialPath;
    int mode = 0; // 0 ".ce2" with an optional ".cep", 1 ".cep" only, 2 ".ce2" only
    QString basePath;
    int protect = 0;
    LibFile::Levels levels{0, 0, 0};
};

class KXELibStoreDlg : public FormDialog<Ui::KXELibStoreDlg> {
    Q_OBJECT
public:
    // True when the user chose usable names: the data's base path, protect
    // flag and levels are then set; false (data untouched) on cancel. runner
    // answers the dialog and messages its message boxes, as in GuardedRun.
    static bool run(KXELibStoreDlgData& data, const ModalRunner& runner = {}, const ModalRunner& messages = {});

    KXELibStoreDlg(QWidget* parent, int mode, const QString& initialPath, int packed);
    ~KXELibStoreDlg() override;

    [[nodiscard]] QFileDialog* fileDialog() const { return m_files; }
    [[nodiscard]] int packedChoice() const;
    [[nodiscard]] QString basePath() const { return m_basePath; }
    [[nodiscard]] QRadioButton* levelButton(int category, int level) const;
    void setMessageRunner(const ModalRunner& runner) { m_messages = runner; }

private slots:
    void onFileChosen();
    void onProtectToggled();
    void applyEditRule();

private:
    void setChoice(int packed);
    [[nodiscard]] int levelOf(int category) const;
    // False after telling the user why the names cannot be used.
    bool checkTargets(const QStringList& targets);

    QFileDialog* m_files = nullptr;
    int m_mode;
    QString m_basePath;
    ModalRunner m_messages;
};
