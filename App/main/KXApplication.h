#pragma once
// The program's application object. It receives the project path that a
// second start hands over and turns it into event 1079 for the main window.

#include <QApplication>
#include <QPointer>

class KXApplication : public QApplication {
    Q_OBJECT
    Q_DISABLE_COPY(KXApplication)
    Q_PROPERTY(QString version READ version WRITE setVersion)
public:
    KXApplication(int& argc, char** argv);
    ~KXApplication() override;

    [[nodiscard]] QString version() const { return m_version; }
    void setVersion(const QString& version) { m_version = version; }

    // The window that receives handed-over paths; null until the main window
    // has started.
    void setMainWidget(QWidget* widget) { m_mainWidget = widget; }
    [[nodiscard]] QWidget* mainWidget() const { return m_mainWidget; }

    // The hand-over block as sent: local 8-bit text, read up to its first zero
    // byte. Posts 1079 with the path to the main widget; nothing without one.
    void postProjectPath(const QByteArray& block);

private:
    QString m_version;
    QPointer<QWidget> m_mainWidget;
};
