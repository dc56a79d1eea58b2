#pragma once
// KXETotalButton: sets one named parameter (or several, joined by ",") to a
// fixed value on every amplifier its window shows. It is bound to no
// parameter of its own: it describes itself with the fixed description, so
// its value stays 0, and a click hands the names and the value to the window
// through valueChanged(QString,QString), after an optional Yes/No question.
// The window writes only what the current role may change.
//
// The caption of the question is the button's own window title, as the form
// stores it under "dlgCaption".

#include "BaseButton.h"

class KXETotalButton : public KXEBaseButton {
    Q_OBJECT
    Q_PROPERTY(QString namedID READ namedID WRITE setNamedID)
    Q_PROPERTY(QString totalValue READ totalValue WRITE setTotalValue)
    Q_PROPERTY(QString message READ message WRITE setMessage)
    Q_PROPERTY(QString dlgCaption READ dlgCaption WRITE setDlgCaption)
    Q_DISABLE_COPY(KXETotalButton)

public:
    explicit KXETotalButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXETotalButton() override;

    [[nodiscard]] const QString& namedID() const { return m_namedID; }
    [[nodiscard]] const QString& totalValue() const { return m_totalValue; }
    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] QString dlgCaption() const { return windowTitle(); }

    // The text the question shows: the first "%1" of the message becomes the
    // panel's name in a window captioned as a custom control panel.
    [[nodiscard]] QString questionText() const;

    // The push-button dialog's size, colour, text and font.
    [[nodiscard]] PropertyMap fillPropertyMap() const override;
    void applyPropertyMap(const PropertyMap& map) override;

public slots:
    virtual void setNamedID(const QString& names);
    virtual void setTotalValue(const QString& value);
    virtual void setMessage(const QString& message);
    virtual void setDlgCaption(const QString& caption);

signals:
    void valueChanged(QString namedID, QString value);

protected:
    // True at once without a message, else the answer to the question.
    bool openMessageDialog();
    // Sends the names and the value when neither is empty.
    void requestTotalValueChanged();
    [[nodiscard]] const char* propertyDialogClass() const override;
    void mouseRelease(QMouseEvent* e) override;

private:
    QString m_namedID;
    QString m_totalValue;
    QString m_message;
};
