#pragma once
// The two small modal dialogs around the assignment lists: "Select Parameter"
// binds a control to one device parameter, "Select Component Editor" chooses
// the component whose editor a link control opens. A property dialog
// connects their request signals to the same-named signals of the widget
// being edited (which its editor window answers), hands in the current value,
// runs the dialog and on OK reads the choice back.
//
// The Qt 3 dialogs did their work in an overridden show(); QDialog::exec()
// reaches it through setVisible, so that is what they override.

#include "FormDialog.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class KXEPrmAssignList;
class KXECptAssignList;

class KXEPrmAssignDialog : public CodeLayoutDialog<QDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXEPrmAssignDialog)

public:
    KXEPrmAssignDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                       Qt::WindowFlags flags = {});

    // Shown as chosen when the list is built; passed on at once when it is.
    void setCurrentItem(const QString& namedAddress);
    bool selectedParameter(QString& cptAddress, QString& prmKey, QString& label) const;
    // Builds the list on the first showing (and again while it is empty).
    void setVisible(bool visible) override;
    void languageChange() override;

    [[nodiscard]] KXEPrmAssignList* list() const { return m_pListViewPrm; }
    [[nodiscard]] QPushButton* okButton() const { return m_pButtonOK; }

signals:
    void getCptList(int type, QStringList& list);
    void getParameterList(QString id, QStringList& list);
    void assignParameter(QString id, QString addr);
    void getID(QString addr, QString& id);

private:
    QGridLayout* m_pDlgLayout;
    QStackedWidget* m_pWStack;
    QWidget* m_pPage1;
    QGridLayout* m_pPage1Layout;
    QLabel* m_pLabel;
    QWidget* m_pPage2;
    QGridLayout* m_pPage2Layout;
    KXEPrmAssignList* m_pListViewPrm;
    QPushButton* m_pButtonOK;
    QPushButton* m_pButtonCancel;
    QString m_currentAddress;
};

class KXECptAssignDialog : public CodeLayoutDialog<QDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(KXECptAssignDialog)

public:
    KXECptAssignDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                       Qt::WindowFlags flags = {});

    void setCurrentItem(const QString& cptAddress);
    bool selectedComponent(QString& cptAddress, QString& label) const;
    // Rebuilds the list at every showing.
    void setVisible(bool visible) override;
    void languageChange() override;

    [[nodiscard]] KXECptAssignList* list() const { return m_pListViewPrm; }
    [[nodiscard]] QPushButton* okButton() const { return m_pButtonOK; }

signals:
    void getCptList(int type, QStringList& list);

private:
    QGridLayout* m_pDlgLayout;
    KXECptAssignList* m_pListViewPrm;
    QPushButton* m_pButtonOK;
    QPushButton* m_pButtonCancel;
    QString m_currentAddress;
};

// A parameter chosen in the "Select Parameter" dialog: the component
// address, the parameter key and the text the list shows for it.
struct ChosenParameter {
    QString cptAddress;
    QString prmKey;
    QString label;
};

// Runs the dialog (through a GuardedRun) from current, the entry's named
// address (none shown as chosen when empty), and gives the parameter chosen
// on OK; nothing when cancelled or when OK left no parameter chosen. A
// chooser set with setParameterChooser (a test's) answers instead; an empty
// one restores the dialog. GUI thread only.
std::optional<ChosenParameter> chooseParameter(KXEPrmAssignDialog* dialog, const QString& current);
void setParameterChooser(std::function<std::optional<ChosenParameter>(KXEPrmAssignDialog*, const QString&)> chooser);

// The dialogs' shared frame: size grip, the button row of row 1 (spacer, OK,
// Cancel), OK to accept and Cancel to reject. Used by the scene dialogs too,
// which open, as these do, at kSelectDialogSize or the size their layout
// needs.
void setUpSelectDialog(QDialog* dialog, QGridLayout* layout, int buttonRow, QPushButton*& ok, QPushButton*& cancel);
inline constexpr QSize kSelectDialogSize(395, 293);
