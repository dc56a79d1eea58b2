#pragma once
// A small log window for device calibrations. The owner appends one line per
// calibration message and reports, per calibration key, whether it still
// runs. While any runs, a busy bar shows and the button reads "Stop" and asks
// the owner to stop every running calibration; otherwise it reads "Close" and
// closes the window. GUI thread.

#include "FormDialog.h"

#include <QDialog>
#include <QMap>
#include <QPair>

class ProgressBar;
class QGridLayout;
class QPushButton;
class QTextEdit;

class CCalibrationMessageDlg : public CodeLayoutDialog<QDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(CCalibrationMessageDlg)
public:
    CCalibrationMessageDlg(QWidget* parent = nullptr, const QString& name = QString(), bool modal = false,
                           Qt::WindowFlags flags = Qt::WindowFlags());
    ~CCalibrationMessageDlg() override;

    // Adds the text as a new line and scrolls to it.
    void appendMessage(const QString& text);
    void clearMessages();
    // A running report adds the key (keeping the first type seen), a finished
    // report removes it; a finished key that never ran changes nothing.
    void setResult(const QString& key, bool finished, int type);
    // The calibrations listed as running.
    [[nodiscard]] int runningCount() const { return int(m_running.size()); }

    [[nodiscard]] QTextEdit* messageView() const { return m_messageView; }
    [[nodiscard]] ProgressBar* busyBar() const { return m_busyBar; }
    [[nodiscard]] QPushButton* button() const { return m_button; }

    void languageChange() override;

public slots:
    void buttonClicked();

signals:
    // Once per running calibration, in key order, when the user asks to stop.
    void stopCalibration(const QString& id, int type);

private:
    QMap<QString, QPair<int, int>> m_running;
    QTextEdit* m_messageView;
    ProgressBar* m_busyBar;
    QPushButton* m_button;
    QGridLayout* m_layout;
};
