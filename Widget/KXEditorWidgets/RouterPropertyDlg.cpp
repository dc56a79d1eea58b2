#include "RouterPropertyDlg.h"

KXERouterPropertyDlg::KXERouterPropertyDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(364, 93));
    setUpPropertyButtons(this, pushButtonOK, pushButtonCancel);
    connect(comboBoxScale, &QComboBox::activated, this, &KXERouterPropertyDlg::scaleChanged);
    init();
}

void KXERouterPropertyDlg::fillControls(const PropertyMap& map)
{
    const auto scale = map.constFind(QStringLiteral("scale"));
    if (scale == map.cend())
        return;
    const QString text = QString::asprintf("%.1f", scale->value.toDouble());
    const int step = comboBoxScale->findText(text);
    if (step >= 0)
        comboBoxScale->setCurrentIndex(step);
    else
        // A scale between the steps (a form edited by hand) is shown as it
        // is, in place of the current step, so that OK keeps it.
        comboBoxScale->setItemText(comboBoxScale->currentIndex(), text);
}

void KXERouterPropertyDlg::scaleChanged()
{
    recordChange(QStringLiteral("scale"), comboBoxScale->currentText(), textLabelScale);
}
