#pragma once
// KXEMeterTypeMenu: the small button beside group meters with which the user
// chooses whether they show the maximum ("Max", 1) or the minimum ("Min", 0)
// of their amplifiers. The choice is the button's own range control, bound to
// no device address; every change goes to the levelType of the group meters
// of its parent that carry the same group ID and widget index, and the choice
// is kept in the widget-settings store under the class name and the key
// "<group ID>/<widget index>" from one run to the next. GUI thread only.

#include "RangeControlWidget.h"

#include <QString>

class QMenu;

class KXEMeterTypeMenu : public KXERangeControlWidget {
    Q_OBJECT
    Q_PROPERTY(QString groupID READ groupID WRITE setGroupID DESIGNABLE false)
    Q_PROPERTY(int widgetIndex READ widgetIndex WRITE setWidgetIndex)
    Q_DISABLE_COPY(KXEMeterTypeMenu)

public:
    explicit KXEMeterTypeMenu(QWidget* parent = nullptr, const char* name = nullptr);
    // Writes the choice into the store.
    ~KXEMeterTypeMenu() override;

    [[nodiscard]] const QString& groupID() const { return m_groupID; }
    [[nodiscard]] int widgetIndex() const { return m_widgetIndex; }
    // The key of the choice in the store.
    [[nodiscard]] QString settingKey() const;
    // Null until the first press.
    [[nodiscard]] QMenu* popup() const { return m_popup; }

    void drawControl(QPainter* p) override;
    void mousePress(QMouseEvent* e) override;

public slots:
    void setGroupID(const QString& id) { m_groupID = id; }
    void setWidgetIndex(int index) { m_widgetIndex = index; }
    // Takes the stored choice, when there is one, from the settings file of
    // the folder.
    void setWidgetSettingDir(const QString& folder);
    // 0 the minimum, 1 the maximum; other ids do nothing.
    void selectedItem(int id);
    void hiddenMenu();
    // Bound to no parameter: accepted without effect.
    void setPrmInfo(const QStringList&) override {}
    void setValueStr(const QStringList&) override {}

protected:
    void valueChange() override;

private:
    QMenu* m_popup = nullptr;
    QString m_groupID;
    int m_widgetIndex = 0;
};
