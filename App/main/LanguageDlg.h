#pragma once
// The language setting of the devices: "English/German/French/Spanish" (0) or
// "Japanese" (1), kept as an application preference of the document, which
// the Translator sends on. The program's own texts do not change. A user
// without the right may look but not change it. GUI thread.

#include "FormDialog.h"
#include "KXInterfaces.h"
#include "ui_LanguageDlg.h"

class LanguageDlg : public FormDialog<Ui_LanguageDlg> {
    Q_OBJECT
    Q_DISABLE_COPY(LanguageDlg)
public:
    LanguageDlg(QWidget* parent = nullptr, const DialogName& name = {}, bool modal = false, Qt::WindowFlags flags = {});
    ~LanguageDlg() override;

    // False for a null document or one without the event list and client
    // services; otherwise reads the setting (OK disabled when that fails or
    // the user lacks the right) and true.
    virtual bool setDocument(IUnknown* document);

public slots:
    virtual void pushButtonOK_clicked();
    virtual void pushButtonCancel_clicked();

protected:
    virtual void destroy() {}
    virtual bool loadLanguage();
    virtual bool readLanguage();
    virtual bool writeLanguage();

private:
    KXComPtr<IUnknown> m_document;
    KXComPtr<IKXEventList> m_eventList;
    KXComPtr<IKXClientServices> m_clientServices;
};
