#pragma once
// The program's application object. It receives what a second start hands
// over: the main window shows and comes to the front, and a project path
// becomes event 1079 for it.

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
    // byte. handOver with the main widget; nothing without one.
    void postProjectPath(const QByteArray& block);
    // Shows the window raised (from a minimised state too) and, unless the
    // path is empty, posts 1079 with it to the window.
    static void handOver(QWidget* mainWidget, const QByteArray& block);

private:
    QString m_version;
    QPointer<QWidget> m_mainWidget;
};
