#pragma once
// The rectangular colour frame: the drawing and shape of CustomColorFrame
// with the edit-mode property interface. Writing propertyStatus true, or a
// double click on the selected frame in edit mode, opens its property
// dialog; an accepted dialog applies the changed settings together and
// reports their property names.

#include "CustomColorFrame.h"

#include <QStringList>

class KXEColorFrame : public CustomColorFrame {
    Q_OBJECT
    Q_PROPERTY(bool propertyStatus READ propertyStatus WRITE setPropertyStatus DESIGNABLE false)
    Q_DISABLE_COPY(KXEColorFrame)

public:
    explicit KXEColorFrame(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] bool propertyStatus() const { return true; }
    [[nodiscard]] QObject* qObject() { return this; }

public slots:
    virtual void setPropertyStatus(const bool status);
    virtual void openProperty();

signals:
    void prepareProperty();
    void propertiesChanged(QStringList list);

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};
