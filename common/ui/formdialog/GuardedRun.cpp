#include "GuardedRun.h"

int GuardedRunSteps::runModalLoop(QDialog* dialog, const ModalRunner& runner)
{
    const QPointer<QDialog> guard(dialog);
    const int result = runner ? runner(dialog) : dialog->exec();
    return guard ? result : int(QDialog::Rejected);
}
