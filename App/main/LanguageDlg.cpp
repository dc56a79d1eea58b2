#include "LanguageDlg.h"

#include "AppPreference.h"
#include "DocQueries.h"
#include "KXInfo.h"
#include "SharedGuids.h"

namespace {

constexpr DWORD rightLanguage = 0x01;

} // namespace

LanguageDlg::LanguageDlg(QWidget* parent, const DialogName& name, bool modal, Qt::WindowFlags flags)
    : FormDialog(parent, name, modal, flags)
{
    setUpForm(QSize(288, 73));
    // Fixed at 288 x 73 unless the combo's longest entry and the buttons need
    // more in the fonts of this desktop: then fixed at what they need, so
    // that nothing is cut.
    setFixedSize(QSize(288, 73).expandedTo(layout()->totalSizeHint()));
    connect(pushButtonOK, &QPushButton::clicked, this, &LanguageDlg::pushButtonOK_clicked);
    connect(pushButtonCancel, &QPushButton::clicked, this, &LanguageDlg::pushButtonCancel_clicked);
}

LanguageDlg::~LanguageDlg()
{
    destroy();
    m_clientServices.reset();
    m_eventList.reset();
    m_document.reset();
}

bool LanguageDlg::setDocument(IUnknown* document)
{
    if (!document)
        return false;
    KXComPtr<IUnknown> held(document);
    KXComPtr<IKXEventList> list = held.query<IKXEventList>();
    KXComPtr<IKXClientServices> services = held.query<IKXClientServices>();
    if (!list || !services)
        return false;
    m_document = held;
    m_eventList = list;
    m_clientServices = services;
    // The fixed size (minimum equals maximum) stands for the missing Size
    // item of the system menu.
    if (!loadLanguage())
        pushButtonOK->setEnabled(false);
    return true;
}

bool LanguageDlg::loadLanguage()
{
    // Without a logged-on user the right holds only while the project uses
    // no access management (hasAccessRight).
    return readLanguage() && hasAccessRight(m_eventList, rightLanguage);
}

bool LanguageDlg::readLanguage()
{
    KXPrefInfo preference;
    if (!readAppPreference(m_clientServices.get(), DocGuid::LanguagePreference, preference)
        || preference.record()->value.type != KXPrmType::UInt32)
        return false;
    comboBoxLanguage->setCurrentIndex(int(preference.record()->value.value.u32));
    return true;
}

bool LanguageDlg::writeLanguage()
{
    if (!m_clientServices)
        return false;
    KXPrefInfo preference;
    preference.record()->kind = DocGuid::LanguagePreference;
    preference.record()->value.type = KXPrmType::UInt32;
    preference.record()->value.value.u32 = DWORD(comboBoxLanguage->currentIndex());
    KXStrInfo path(QString{});
    return SUCCEEDED(
        m_clientServices->Set(&DocGuid::AppPreference, path.record(), int(kxPrefRecordSize), preference.record()));
}

void LanguageDlg::pushButtonOK_clicked()
{
    if (writeLanguage())
        accept();
}

void LanguageDlg::pushButtonCancel_clicked()
{
    reject();
}
