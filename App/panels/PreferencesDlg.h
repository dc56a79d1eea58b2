#pragma once
// The "Preferences" dialog: the App, Editor and Meter groups of the
// application preferences that the document keeps, on three tabs. OK checks
// the user library folder, writes the three groups back (only the dialog's own
// keys, so the groups' other keys keep their values) and, with loose device
// matching, has the document forget the devices' MAC addresses. A user whose
// role lacks right 1 sees the values but cannot change them. Its layout is the
// form PreferencesDlg.ui. GUI thread.
//
// The user library folder is stored with "/" separators and shown with the
// platform's own: on Linux "\\" is an ordinary file-name character, so a
// folder stored with it would name no folder.

#include "KXInterfaces.h"
#include "FormDialog.h"
#include "ui_PreferencesDlg.h"

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QComboBox;

class PreferencesDlg : public FormDialog<Ui_PreferencesDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(PreferencesDlg)
public:
    explicit PreferencesDlg(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                            Qt::WindowFlags flags = {});
    ~PreferencesDlg() override;

    // Takes the document's event list and client services (releasing earlier
    // ones) and loads the three groups. False when an interface is refused or
    // a group cannot be read: the caller then does not show the dialog. The
    // argument is not used.
    bool setDocument(IUnknown* document, const QString& argument = QString());

    // Value conversions of the stored preferences (any value type) onto a
    // control: a number of the value's width, a float or double compared with
    // 0; a text picks the combo item of the same text. A text or number that
    // names no item selects item 0.
    static void setButtonFromValue(QAbstractButton* button, const KXPRM_VAL& value);
    static void setComboFromValue(QComboBox* combo, const KXPRM_VAL& value);

public slots:
    virtual void checkBoxEnableAutoSave_toggled(bool on);
    virtual void pushButtonBrowse_clicked();
    virtual void radioButtonDec_toggled(bool on);
    virtual void radioButtonHex_toggled(bool on);
    void accept() override;
    virtual void setClearMac();

protected:
    // The boxes and the folder question the dialog asks; a test answers them
    // in a subclass.
    virtual void showWarning(const QString& text);
    virtual void showCritical(const QString& text);
    virtual QString chooseDirectory(const QString& start);

    void initDialog();
    void setupControls();
    void setSeriesTitles();
    bool loadPreferences();
    bool loadAppPreferences();
    bool loadEditorPreferences();
    bool loadMeterPreferences();
    bool saveAppPreferences();
    bool saveEditorPreferences();
    bool saveMeterPreferences();
    void destroyDialog() {}

private:
    enum class Group { App, Editor, Meter };
    bool loadGroup(Group group);
    bool saveGroup(Group group);
    // Whether the user may change the preferences; without it the tabs and
    // OK are disabled.
    bool applyAccessRight();

    QButtonGroup* m_deviceMatching;
    QButtonGroup* m_deviceIdDisplay;
    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
};
