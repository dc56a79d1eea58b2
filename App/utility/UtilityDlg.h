#pragma once
// The "Utility" dialog: the devices of the current area with their cards on
// the left, and on the right what the selected device reports (information
// and network data, its clock, its GPI input levels) and the front-panel,
// scene and LCD settings that can be changed on one or several selected
// items. The main window makes it from its utility action, prepares it with
// the document and the path of the item to preselect, runs it modally and
// deletes it; meanwhile it hands it every document notification. GUI thread.
//
// This file holds the form (UtilityDlg.cpp); the slot code behind it is in
// the UtilityDlg*.cpp files named after what they show.

#include "KXInterfaces.h"
#include "ui_UtilityDlg.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QTimer;

class UtilityDlg : public QDialog, public Ui_UtilityDlg {
    Q_OBJECT
    Q_DISABLE_COPY(UtilityDlg)
public:
    explicit UtilityDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                        Qt::WindowFlags flags = {});
    ~UtilityDlg() override;

    // The three pictures of the GPI tab, as the form carries them.
    [[nodiscard]] static QImage minArrowImage();
    [[nodiscard]] static QImage maxArrowImage();
    [[nodiscard]] static QImage scaleImage();

    // The button group of a setting, whose ids are the values written.
    [[nodiscard]] QList<QButtonGroup*> buttonGroups() const;

public slots:
    virtual void listViewDevice_selectionChanged();
    virtual void toolBoxSeup_currentChanged(int index);
    virtual void buttonGroupEventSheduler_clicked(int id);
    virtual void buttonGroupPnlLabel_clicked(int id);
    virtual void lineEditPwrDelay_textChanged(const QString& text);
    virtual void buttonGroupSceneRecall_clicked(int id);
    virtual void comboBoxEmgSnc_activated(int index);
    virtual void buttonGroupLastMem_clicked(int id);
    virtual void buttonGroupUserLock_clicked(int id);
    virtual void buttonGroupMuteLock_clicked(int id);
    virtual void buttonGroupAttLock_clicked(int id);
    virtual void buttonGroupLCDBacl_clicked(int id);
    virtual void buttonGroupDimmer_clicked(int id);
    virtual void checkBoxDimmerPriority_clicked();
    virtual void spinBoxLCDContrast_valueChanged(int value);
    virtual void pushButtonGPIReset_clicked();
    virtual void pushButtonGPIMin_clicked();
    virtual void pushButtonGPIMax_clicked();
    virtual void pushButtonChgLockPass_clicked();

protected slots:
    virtual void languageChange();

protected:
    virtual void init();
    virtual void destroy();

    // The pages of tabWidget and their labels in the form's order
    // (Information, Setup, Date/Time, GPI), so that a removed page goes
    // back to its place.
    QList<QWidget*> tabPages;
    QStringList tabLabels;
    QTimer* clockTimer = nullptr;
    QTimer* gpiTimer = nullptr;

private:
    // Qt gives buttons added to a group negative ids; the form carries each
    // radio button's id as its "buttonId" property.
    void takeButtonIds();
    void makeConnections();
    void keepTabOrder();
};
