#pragma once
// KXEPullDownMenu: the drop-down selector of an integer parameter with a few
// values. A bevelled box shows the current value's text beside a small
// triangle; a left click opens a menu of every value of the range in line
// steps, the current one checked, and the chosen one goes to the host as the
// control's value type. The control keeps showing the old value until the
// host sends the new one back.
//
// KXEChannelSelectMenu: the same box choosing a channel, or a group of
// channelLength consecutive channels, of a device. Its items come from the
// named address (_f1_f2_f3_f4_f5_: f2 the owner, f3 the highest input and f4
// the highest output channel, 0-based); a new choice is reported with
// addressChanged as the old and new channel of every channel of the group.
// It is bound to no parameter value.
//
// GUI thread only.

#include "RangeControlWidget.h"

#include <QColor>

#include <functional>

class QMenu;

class KXEPullDownMenu : public KXERangeControlWidget {
    Q_OBJECT
    Q_PROPERTY(bool propertyStatus READ propertyStatus WRITE setPropertyStatus DESIGNABLE false)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QColor baseColor READ baseColor WRITE setBaseColor)
    Q_PROPERTY(bool singleLine READ singleLine WRITE setSingleLine)
    Q_DISABLE_COPY(KXEPullDownMenu)

public:
    explicit KXEPullDownMenu(QWidget* parent = nullptr, const char* name = nullptr);
    ~KXEPullDownMenu() override;

    [[nodiscard]] bool propertyStatus() const { return true; }
    [[nodiscard]] const QColor& textColor() const { return m_textColor; }
    [[nodiscard]] const QColor& baseColor() const { return m_baseColor; }
    [[nodiscard]] bool singleLine() const { return m_singleLine; }
    // Null until the first click.
    [[nodiscard]] QMenu* popup() const { return m_popup; }
    // The bevel's width, also the triangle's distance from the right edge.
    [[nodiscard]] int bevelWidth() const;
    // The text as drawn: trimmed and, unless singleLine, broken at its
    // first space.
    [[nodiscard]] QString shownText() const;
    // Dark on light boxes, light on dark ones.
    [[nodiscard]] QColor triangleColor() const;

    void mousePress(QMouseEvent* e) override;
    void drawControl(QPainter* p) override;

public slots:
    virtual void setPropertyStatus(bool open);
    void openProperty() override;
    virtual void setTextColor(const QColor& colour);
    virtual void setBaseColor(const QColor& colour);
    virtual void setSingleLine(bool single);
    // Reports the item's value to the host.
    virtual void menuActivated(int id);
    virtual void menuAboutToHide();
    virtual void setupMenuItem();

signals:
    void prepareProperty();

protected:
    // Creates the popup on first use; its triggered items go to activated.
    void makePopup(const std::function<void(int)>& activated);
    // Opens the popup below the control (not waiting for it).
    void showMenu();

    QMenu* m_popup = nullptr;

private:
    void drawBevel(QPainter* p);
    void drawText(QPainter* p);
    void drawTriangle(QPainter* p);
    [[nodiscard]] bool locked() const;

    QColor m_textColor{153, 255, 255};
    QColor m_baseColor{51, 51, 102};
    bool m_singleLine = false;
};

class KXEChannelSelectMenu : public KXEPullDownMenu {
    Q_OBJECT
    Q_PROPERTY(ChannelType channelType READ channelType WRITE setChannelType)
    Q_PROPERTY(int channelLength READ channelLength WRITE setChannelLength)
    Q_PROPERTY(int currentChannel READ currentChannel DESIGNABLE false)
    Q_PROPERTY(QString appendixElement READ appendixElement WRITE setAppendixElement)
    Q_DISABLE_COPY(KXEChannelSelectMenu)

public:
    enum ChannelType { InputChannel = 0, OutputChannel = 1 };
    Q_ENUM(ChannelType)

    explicit KXEChannelSelectMenu(QWidget* parent = nullptr, const char* name = nullptr);

    [[nodiscard]] ChannelType channelType() const { return m_channelType; }
    [[nodiscard]] int channelLength() const { return m_channelLength; }
    // The first channel (0-based) of the chosen group; -channelLength while
    // nothing is chosen.
    [[nodiscard]] int currentChannel() const { return m_channelLength * m_currentIndex; }
    [[nodiscard]] const QString& appendixElement() const { return m_appendixElement; }
    [[nodiscard]] int ownerId() const { return m_ownerId; }
    // The number of channels the address offers; -1 when it offers none
    // that the groups divide.
    [[nodiscard]] int maxChannel() const;

public slots:
    void setNamedAddress(const QString& address) override;
    // Bound to no parameter: accepted without effect.
    void setPrmInfo(const QStringList&) override {}
    void setValueStr(const QStringList&) override {}
    virtual void setChannelType(const KXEChannelSelectMenu::ChannelType type);
    virtual void setChannelLength(const int length);
    virtual void setAppendixElement(const QString& text);
    void setupMenuItem() override;
    // The item chosen: a new title and, for another group, addressChanged.
    virtual void changeTitle(int id);
    // Chooses the group holding the channel without addressChanged.
    virtual void setAddress(int inputChannel, int outputChannel);

signals:
    // The owner and the appendix identifiers, and "_old_new_" for each
    // channel of the group in the list of the channel type.
    void addressChanged(QStringList ids, QStringList inputs, QStringList outputs);

private:
    void emitAddressChanged();

    ChannelType m_channelType = InputChannel;
    int m_channelLength = 1;
    int m_currentIndex = -1;
    int m_previousIndex = -1;
    int m_ownerId = -1;
    QString m_appendixElement;
    int m_markedId = -1;
};
