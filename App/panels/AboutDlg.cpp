/*
 * Builds the fixed-size about box and fills in its version. The constructor prepares the form and
 * the picture; the version label is set when setDocument or setVersion runs.
 */
#include "AboutDlg.h"

#include "EmbeddedImages.h"

#include <QCoreApplication>
#include <QPixmap>

AboutDlg::AboutDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(391, 119));
    // Fixed at its size: the box offers no resizing.
    setFixedSize(QSize(391, 119).expandedTo(sizeHint()));
    connect(pushButtonOK, &QPushButton::clicked, this, &AboutDlg::accept);
    txtLblIconPix->setPixmap(QPixmap::fromImage(embeddedImage(QStringLiteral("ZI2.duv"))));
}

AboutDlg::~AboutDlg() = default;

void AboutDlg::setVersion()
{
    // Without an application object or the property the string is empty, and the label is then
    // cleared.
    QString version =
        QCoreApplication::instance() ? QCoreApplication::instance()->property("version").toString() : QString();
    if (!version.isEmpty() && !version.at(0).isDigit())
        version.remove(0, 1);
    textLabelVer->setText(version);
}

bool AboutDlg::setDocument(IUnknown*, const QString&)
{
    setVersion();
    return true;
}
