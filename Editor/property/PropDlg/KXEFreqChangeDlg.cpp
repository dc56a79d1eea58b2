/*
 * Carries the frequency type to and from the form's combo box as a plain index, so the order of
 * the entries is the encoding.
 */
#include "KXEFreqChangeDlg.h"

KXEFreqChangeDlg::KXEFreqChangeDlg(QWidget* parent, const DialogName& name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(366, 150));
}

KXEFreqChangeDlg::~KXEFreqChangeDlg() = default;

void KXEFreqChangeDlg::setFreqType(int index)
{
    if (index == 0 || index == 1)
        m_comboBoxFreq->setCurrentIndex(index);
}

int KXEFreqChangeDlg::freqType() const
{
    return m_comboBoxFreq->currentIndex();
}
