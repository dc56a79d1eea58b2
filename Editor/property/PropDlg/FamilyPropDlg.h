#pragma once
// What the family dialogs share on top of the dialog base: FamilyPropDlg is
// a property dialog laid out by a form whose pages are the tabs of its
// tabWidget (the page the manager keeps is the tab shown);
// ModeLockedPropDlg adds the output-mode groups that the device's online
// state locks (ModeGroupLock.h). The family class builds its form with
// setUpForm, binds its table and finishes as the base says.

#include "FormDialog.h"
#include "ModeGroupLock.h"
#include "PropDlg.h"

#include <utility>

template <class Form>
class FamilyPropDlg : public FormDialog<Form, CPropDlg> {
public:
    void setCurrentPage(int index) override { this->tabWidget->setCurrentIndex(index); }
    [[nodiscard]] int currentPage() const override { return this->tabWidget->currentIndex(); }

protected:
    FamilyPropDlg(CPropertyMng* manager, const QString& path, QWidget* parent, const char* name, Qt::WindowFlags flags)
        : FormDialog<Form, CPropDlg>(std::in_place, manager, path, parent, name, flags)
    {
    }
};

template <class Form>
class ModeLockedPropDlg : public FamilyPropDlg<Form> {
public:
    bool deviceStateChanged(const QString& path, int state) override
    {
        if (CPropDlg::deviceStateChanged(path, state))
            return true;
        m_modeLock.stateChanged(state);
        return false;
    }
    void loadPrms(int parts) override
    {
        CPropDlg::loadPrms(parts);
        m_modeLock.loaded(this->isOnline());
    }
    bool prmsChanged(const QString& path, const tagKXPRMS& prms) override
    {
        const bool mine = CPropDlg::prmsChanged(path, prms);
        m_modeLock.reapply();
        return mine;
    }

protected:
    using FamilyPropDlg<Form>::FamilyPropDlg;

    ModeGroupLock m_modeLock;
};
