#include "CalibrationMessageDlg.h"

#include "DialogFlags.h"
#include "ProgressBar.h"

#include <QGridLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

CCalibrationMessageDlg::CCalibrationMessageDlg(QWidget* parent, const QString& name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_messageView(new QTextEdit(this)), m_busyBar(new ProgressBar(this)),
      m_button(new QPushButton(QStringLiteral("Close"), this)), m_layout(new QGridLayout(this))
{
    Q_UNUSED(modal);
    setObjectName(name);
    setModal(true);
    setWindowTitle(QLatin1String(kAppCaption));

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
    resize(300, 200);
}

CCalibrationMessageDlg::~CCalibrationMessageDlg() = default;

void CCalibrationMessageDlg::appendMessage(const QString& text)
{
    m_messageView->append(text);
    m_messageView->verticalScrollBar()->setValue(m_messageView->verticalScrollBar()->maximum());
}

void CCalibrationMessageDlg::clearMessages()
{
    m_messageView->clear();
}

void CCalibrationMessageDlg::setResult(const QString& key, bool finished, int type)
{
    const auto found = m_running.find(key);
    if (found == m_running.end() && !finished)
        m_running.insert(key, qMakePair(0, type));
    else if (found != m_running.end() && finished)
        m_running.erase(found);

    if (!m_running.isEmpty()) {
        m_button->setText(QStringLiteral("Stop"));
        m_busyBar->show();
        m_busyBar->setProgress(-1);
    } else {
        m_button->setText(QStringLiteral("Close"));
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
    for (auto it = running.cbegin(); it != running.cend(); ++it)
        emit stopCalibration(it.key(), it.value().second);
}
