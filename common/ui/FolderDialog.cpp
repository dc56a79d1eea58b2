#include "FolderDialog.h"

#include "GuardedRun.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>

namespace {

// The dialog rewrites its path field from the folders its list selects
// whenever the field lacks the focus, and a typed path selects the folders
// along it as it grows: typed into a dialog that is not the active window
// (a window system without a window manager activates no new window),
// "/home/shows" becomes "\"/\" \"home\"/shows", and Return then takes the
// selected "/". A key typed into the field therefore first makes the dialog
// the active window with the field focused, as a click into it would.
class FocusOnTyping : public QObject {
public:
    FocusOnTyping(QFileDialog* dialog, QLineEdit* field) : QObject(field), m_dialog(dialog), m_field(field)
    {
        field->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type first: the filter also hears the field's last events as
        // the dialog is destroyed.
        if (event->type() != QEvent::KeyPress || watched != m_field || m_field->hasFocus())
            return false;
        m_dialog->activateWindow();
        QApplication::setActiveWindow(m_dialog);
        m_field->setFocus(Qt::OtherFocusReason);
        return false;
    }

private:
    QFileDialog* m_dialog;
    QLineEdit* m_field;
};

} // namespace

QString getExistingFolder(QWidget* parent, const QString& caption, const QString& start)
{
    GuardedRun<QFileDialog> dialog(new QFileDialog(parent, caption, start));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        new FocusOnTyping(dialog.dialog(), field);
    QString chosen;
    dialog.exec([&chosen](QFileDialog& asked, int result) {
        if (result == QDialog::Accepted)
            chosen = asked.selectedFiles().value(0);
    });
    return chosen;
}
