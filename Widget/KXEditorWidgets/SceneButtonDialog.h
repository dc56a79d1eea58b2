#pragma once
// What the scene recall and scene store buttons' property dialogs share (map
// form): size, text with its edit indicator, font and alignment, the off and
// on colours, and the scene button, whose text is cut to the button's width.
// Each dialog keeps its own form, its scene list signal and how it names and
// chooses a scene.
//
// "titleAlign" holds alignment flags whose horizontal part (value & 15) is
// Qt's and whose vertical part (value & 0x70) is the text dialog's
// (dialogAlignV): the combo shows the horizontal part, a choice writes it
// beside the old vertical part and clears every other bit.

#include "PropertyMapDialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The identifier in the GUID text of key; a missing key or a text that is no
// GUID gives the null identifier.
[[nodiscard]] GUID mapGuid(const PropertyMap& map, const char* key);

class SceneButtonDialog : public PropertyMapDialog {
    Q_OBJECT
    Q_DISABLE_COPY(SceneButtonDialog)

public:
    // The text for the scene button: whole when it fits the button's current
    // width in its font, else cut and ended by " ..." so that it fits.
    [[nodiscard]] QString fitSceneButton(const QString& text) const;

public slots:
    virtual void widthChanged();
    virtual void heightChanged();
    virtual void offTextChanged();
    virtual void editIndicatorChanged();
    virtual void indicatorTextChanged();
    virtual void openTextFontDlg();
    virtual void alignmentChanged();
    virtual void openOffColorDlg();
    virtual void openOnColorDlg();
    virtual void openSceneList() = 0;

protected:
    // The form's widgets that the shared slots work on.
    struct Controls {
        QLabel* widthLabel;
        QSpinBox* width;
        QLabel* heightLabel;
        QSpinBox* height;
        QLabel* offTextLabel;
        QLineEdit* offText;
        QGroupBox* editMark;
        QLabel* editMarkLabel;
        QLineEdit* editMarkText;
        QPushButton* font;
        QLabel* alignmentLabel;
        QComboBox* alignment;
        QLabel* offColorLabel;
        QPushButton* offColor;
        QLabel* onColorLabel;
        QPushButton* onColor;
        QLabel* sceneLabel;
        QPushButton* scene;
        QPushButton* ok;
        QPushButton* cancel;
    };

    SceneButtonDialog(QWidget* parent, Qt::WindowFlags flags);

    // Between the form and its texts: keeps the controls, connects them to
    // the slots and OK and Cancel to the dialog, and draws the alignment
    // pictures.
    void bindControls(const Controls& controls);
    // The last step of the constructor: the controls take their opening
    // sizes now, so that a scene text is cut to the scene button's real
    // width also before the dialog is shown.
    void finishControls();
    // The dialog's signal of signature relayed to the same signal of the
    // opener (the button), whose host fills the list; an opener without it
    // leaves the lists empty.
    void relayToOpener(const char* signature);
    void fillControls(const PropertyMap& map) override;
    // A scene the user chose: the scene button shows text, its label turns
    // bold.
    void showChosenScene(const QString& text);
    // A scene choice's value for key when the map holds it, flagged changed.
    void storeSceneEntry(const char* key, const QVariant& value);

    Controls m_controls{};
};
