/*
 * Shows calibration messages above a busy bar and one button that changes its role. m_running,
 * keyed by calibration, drives both: setResult adds and removes its entries, and while one is left
 * the bar shows and the button asks for a stop. Pressing it then only emits stopCalibration; an
 * entry stays until setResult reports that key finished.
 */
#include "CalibrationMessageDlg.h"

#include "DialogFlags.h"
#include "ProgressBar.h"

#include <QGridLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

// The window is always modal, whatever the creator asks.
CCalibrationMessageDlg::CCalibrationMessageDlg(QWidget* parent, const QString& name, bool, Qt::WindowFlags flags)
    : CodeLayoutDialog(name, nullptr, true, parent, flags), m_messageView(new QTextEdit(this)),
      m_busyBar(new ProgressBar(this)), m_button(new QPushButton(this)), m_layout(new QGridLayout(this))
{
    m_messageView->setReadOnly(true);
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_button->setDefault(true);
    m_button->setFocus();
    m_busyBar->setFixedHeight(10);
    m_busyBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_layout->setContentsMargins(6, 6, 6, 6);
    m_layout->setSpacing(6);
    m_layout->addWidget(m_messageView, 0, 0, 1, 2);
    m_layout->addWidget(m_busyBar, 1, 0);
    m_layout->addWidget(m_button, 1, 1);

    connect(m_button, &QPushButton::clicked, this, &CCalibrationMessageDlg::buttonClicked);
    finishLayout(QSize(300, 200));
}

// setResult calls this too, since the button's text depends on m_running as well as on the
// language.
void CCalibrationMessageDlg::languageChange()
{
    setWindowTitle(QLatin1String(kAppCaption));
    // The button stops what runs, or closes the window once nothing does.
    m_button->setText(m_running.isEmpty() ? tr("Close") : tr("Stop"));
}

CCalibrationMessageDlg::~CCalibrationMessageDlg() = default;

void CCalibrationMessageDlg::appendMessage(const QString& text)
{
    m_messageView->append(text);
    // Keeps the newest message in view.
    m_messageView->verticalScrollBar()->setValue(m_messageView->verticalScrollBar()->maximum());
}

void CCalibrationMessageDlg::clearMessages()
{
    m_messageView->clear();
}

void CCalibrationMessageDlg::setResult(const QString& key, bool finished, int type)
{
    // Only a change counts: a key reported running again keeps its first type, and finishing an
    // unknown key leaves the map as it is.
    const auto found = m_running.find(key);
    if (found == m_running.end() && !finished)
        m_running.insert(key, qMakePair(0, type));
    else if (found != m_running.end() && finished)
        m_running.erase(found);

    languageChange();
    if (!m_running.isEmpty()) {
        m_busyBar->show();
        m_busyBar->setProgress(-1);
    } else {
        m_busyBar->hide();
    }
}

void CCalibrationMessageDlg::buttonClicked()
{
    if (m_running.isEmpty()) {
        reject();
        return;
    }
    // A copy: a receiver may report a calibration finished at once.
    const QMap<QString, QPair<int, int>> running = m_running;
    // The type sent along is the one stored when the key was first reported running.
    for (auto it = running.cbegin(); it != running.cend(); ++it)
        emit stopCalibration(it.key(), it.value().second);
}
