#include "AboutDlg.h"

#include "EmbeddedImages.h"

#include <QCoreApplication>
#include <QPixmap>

AboutDlg::AboutDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setupUi(this);
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    languageChange();
    // Fixed at its size: the box offers no resizing.
    setFixedSize(QSize(391, 119).expandedTo(sizeHint()));
    connect(pushButtonOK, &QPushButton::clicked, this, &AboutDlg::accept);
    txtLblIconPix->setPixmap(QPixmap::fromImage(embeddedImage(QStringLiteral("ZI2.duv"))));
}

AboutDlg::~AboutDlg() = default;

void AboutDlg::languageChange()
{
    retranslateUi(this);
    textLabelCopy->setText(tr("Copyright (C) SORVEK Corporation."));
    textLabel1Reserved->setText(tr("All rights reserved."));
    pushButtonOK->setShortcut(QKeySequence(tr("Alt+O")));
}

void AboutDlg::setVersion()
{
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
