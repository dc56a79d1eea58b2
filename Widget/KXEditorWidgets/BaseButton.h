#pragma once
// KXEBaseButton: the base of the button controls. A button is bound to one
// parameter like every range control; its on/off state is never stored but
// derived at each repaint (on at the top of the range, inverted by the
// description's reverse flag and again by reverseStatus), and a click asks
// the host for the other end of the range: the button shows the new state
// only when the host sends the value back.
//
// The subclass picks the face (ButtonFace.h) in its constructor; the
// button owns it. The property exchange is split in three so that each part
// can be driven on its own: fillPropertyMap (the entries the dialog edits),
// the run of the dialog by class name (PropertyDialogRegistry), and
// applyPropertyMap (the changed entries, reported with propertiesChanged).
//
// GUI thread only.

#include "ButtonFace.h"
#include "PropDlgHelper.h"
#include "RangeControlWidget.h"

#include <memory>

class PropertyMapDialog;

class KXEBaseButton : public KXERangeControlWidget {
    Q_OBJECT
    Q_PROPERTY(bool propertyStatus READ propertyStatus WRITE setPropertyStatus DESIGNABLE false)
    Q_PROPERTY(QString offText READ offText WRITE setOffText)
    Q_PROPERTY(QString onText READ onText WRITE setOnText)
    Q_PROPERTY(QColor offButtonColor READ offColor WRITE setOffColor)
    Q_PROPERTY(QColor onButtonColor READ onColor WRITE setOnColor)
    Q_PROPERTY(int parameterType READ parameterType WRITE setParameterType)
    Q_PROPERTY(bool useOffStatus READ useOffStatus WRITE setUseOffStatus)
    Q_PROPERTY(bool reverseStatus READ reverseStatus WRITE setReverseStatus)
    Q_DISABLE_COPY(KXEBaseButton)

public:
    // The window's online state of a device in which the buttons that follow
    // it may switch.
    static constexpr int kOnline = 3;

    // The description of a button bound to no device parameter: an 8-bit
    // value from 0 to 1, step 1, at 0, no flags.
    [[nodiscard]] static QStringList fixedDescription();

    explicit KXEBaseButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEBaseButton() override;

    [[nodiscard]] virtual bool propertyStatus() const { return true; }
    [[nodiscard]] const QString& offText() const { return m_face->offText(); }
    [[nodiscard]] const QString& onText() const { return m_face->onText(); }
    [[nodiscard]] const QColor& offColor() const { return m_face->offColor(); }
    [[nodiscard]] const QColor& onColor() const { return m_face->onColor(); }
    [[nodiscard]] int parameterType() const { return m_parameterType; }
    [[nodiscard]] bool useOffStatus() const { return m_face->useOffStatus(); }
    [[nodiscard]] bool reverseStatus() const { return m_reverseStatus; }
    [[nodiscard]] const ButtonFace& face() const { return *m_face; }

    // The state the next repaint shows: 1 on, 0 off.
    [[nodiscard]] int buttonState() const;

    // The entries the property dialog edits, every one unchanged.
    [[nodiscard]] virtual PropertyMap fillPropertyMap() const;
    // Applies the entries the dialog marked changed, with updates off, and
    // reports their names; nothing changed reports nothing.
    virtual void applyPropertyMap(const PropertyMap& map);

    void checkFlags() override;

public slots:
    virtual void setPropertyStatus(bool open);
    void openProperty() override;
    virtual void setOffText(const QString& text);
    virtual void setOnText(const QString& text);
    virtual void setOffColor(const QColor& color);
    virtual void setOnColor(const QColor& color);
    virtual void setParameterType(int type);
    virtual void setUseOffStatus(bool use);
    virtual void setReverseStatus(bool reverse);
    // *same becomes whether w is a widget of this widget's class; n is not
    // used. The window asks while it copies a changed property to the other
    // selected widgets.
    virtual void widgetCategory(const QWidget* w, int n, bool* same) const;

signals:
    void prepareProperty();

protected:
    // The descriptor's second flag word: a blank face.
    static constexpr DWORD kBlankFace = 0x2000;

    // Takes ownership; the subclass constructor sets the face once.
    void setFace(std::unique_ptr<ButtonFace> face);
    [[nodiscard]] ButtonFace& mutableFace() { return *m_face; }
    // The dialog the button's properties run in.
    [[nodiscard]] virtual const char* propertyDialogClass() const;
    // Changes the filled dialog before it runs (a caption); nothing here.
    virtual void adjustPropertyDialog(PropertyMapDialog& dialog);
    // The base's order: size, texts, font, colours and, for a plain
    // KXEButton, the chosen parameter. Appends the names it applied.
    void applyButtonEntries(const PropertyMap& map, QStringList* changed);
    // The push-button dialog's entries, applied in the order given: "text"
    // and "color" stand for the off text and colour, "font", and "type"
    // through setType; each reported by its property's name.
    void applyPushButtonEntries(const PropertyMap& map, std::initializer_list<const char*> order, QStringList* changed);
    // The entries of the push-button dialog, in the order given, each
    // unchanged ("type" from the current type).
    [[nodiscard]] PropertyMap pushButtonEntries(std::initializer_list<const char*> order) const;
    // The picture choice of the push-button dialog; -1 for a button without.
    [[nodiscard]] virtual int displayType() const { return -1; }
    virtual void applyDisplayType(int) {}
    // Updates back on; a non-empty list repaints and is reported.
    void finishPropertyChange(const QStringList& changed);
    // The dialog offers the choice of another parameter.
    [[nodiscard]] bool offersParameter() const;
    // The ends of the click: the left button released over the button.
    [[nodiscard]] bool isClickRelease(QMouseEvent* e) const;
    // Ends the press and repaints.
    void releasePress();
    // The face in state (1 on, 0 off) with the widget's font sized for the
    // paint device, then the frames; the face's flags are the caller's.
    void drawFaceState(QPainter* p, int state);

    void mousePress(QMouseEvent* e) override;
    void mouseRelease(QMouseEvent* e) override;
    void drawControl(QPainter* p) override;

private:
    std::unique_ptr<ButtonFace> m_face;
    int m_parameterType = 0;
    bool m_reverseStatus = false;
};
