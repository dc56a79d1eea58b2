// The root's own state: the default content of a new project, the empty
// document before a project is loaded, the auto-login text, the custom panel
// of the current user, and the root's sections of the project file.

#include "KXDocCore.h"

#include "Areas.h"
#include "CoreGuids.h"
#include "Devs.h"
#include "DocLog.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "Roles.h"
#include "Users.h"

#include <QDomDocument>

#include <cstring>
#include <utility>

namespace {

// The areas' panel of a user in an area ("<area>/<panel>").
constexpr GUID areaPanelType = DocGuid::CCPanel;

// Selection flag of the current-state record: the current area only.
constexpr DWORD currentAreaOnly = 0x01;

// The file stores texts of GUIDs whose parse the reader does not test: what a
// malformed or missing text leaves is the null GUID.
GUID guidOf(const QString& text)
{
    GUID guid = GUID_NULL;
    if (!stringToGuid(text, guid))
        guid = GUID_NULL;
    return guid;
}

// A decimal number, 0 when the text is none.
LONG numberOf(const QString& text)
{
    bool ok = false;
    const LONG value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

void KXDocCore::createDefaultArea()
{
    // The project starts in one area, which the users' roles then know.
    m_currentArea = GUID_NULL;
    auto* areas = dynamic_cast<Areas*>(m_collections.areas.get());
    if (!areas || FAILED(areas->createDefaultArea(m_currentArea)))
        return;
    const QString area = guidToString(m_currentArea).toLower();
    forEachCollection([&area](DocItem& item) { item.areaInserted(area); });
}

HRESULT KXDocCore::clear()
{
    if (auto* areas = dynamic_cast<Areas*>(collection(DocCollection::Areas)))
        areas->clearItems();
    if (auto* users = dynamic_cast<Users*>(collection(DocCollection::Users)))
        users->clear();
    if (auto* devs = dynamic_cast<Devs*>(collection(DocCollection::Devs)))
        devs->clear();
    if (auto* roles = dynamic_cast<Roles*>(collection(DocCollection::Roles)))
        roles->reset();
    m_logSetup->resetToDefaults();
    m_currentArea = m_currentDevice = m_currentAmp = m_currentUser = GUID_NULL;
    m_autoLoginUser = GUID_NULL;
    m_autoLoginFlags = 0;
    return S_OK;
}

HRESULT KXDocCore::initDefaults()
{
    auto* users = dynamic_cast<Users*>(collection(DocCollection::Users));
    if (users)
        users->addAdministrator();
    createDefaultArea();
    // Users also keep an entry for "no area".
    if (users)
        users->addAreaRole(guidToString(GUID_NULL).toLower());
    return S_OK;
}

// ---- requests --------------------------------------------------------------------------------

HRESULT KXDocCore::getAutoLogin(Request& r)
{
    if (!r.record)
        return E_POINTER;
    const QString text = guidToString(m_autoLoginUser) + QLatin1Char('/') + QString::number(m_autoLoginFlags);
    LPWSTR copy = toWideString(text);
    if (!copy)
        return E_OUTOFMEMORY;
    static_cast<tagKXSTR*>(r.record)->str = copy;
    return S_OK;
}

HRESULT KXDocCore::setAutoLogin(Request& r)
{
    if (!r.record)
        return E_POINTER;
    // Not announced: the change GUID stays as the caller set it.
    const QString text = wideToString(static_cast<const tagKXSTR*>(r.record)->str).toLower();
    const QStringList sections = text.split(QLatin1Char('/'));
    m_autoLoginUser = guidOf(sections.first());
    m_autoLoginFlags = numberOf(sections.last());
    return S_OK;
}

HRESULT KXDocCore::getCustomPanel(Request& r)
{
    if (!r.record)
        return E_POINTER;
    KXCurInfo current;
    current.record()->flags = currentAreaOnly;
    tagKXSTR noPath{nullptr};
    if (FAILED(requestGet(&DocGuid::CurrentState, &noPath, current.record())))
        return E_FAIL;
    DocItem* users = findFunc(r.type);
    if (!users || FAILED(users->Get(r.type, preparePath(r.path), r.record)))
        return E_FAIL;
    GUID panel = GUID_NULL;
    std::memcpy(&panel, r.record, sizeof panel);
    DocItem* areas = findFunc(&areaPanelType);
    if (!areas)
        return E_FAIL;
    const QString areaPath = guidToString(current.record()->area.id) + QLatin1Char('/') + guidToString(panel);
    return areas->Get(&areaPanelType, areaPath.toLower(), r.record);
}

// ---- project file sections --------------------------------------------------------------------

HRESULT KXDocCore::saveAppInfo(QDomElement& parent)
{
    QDomDocument document = parent.ownerDocument();
    QDomElement app = document.createElement(QStringLiteral("AppInfomation"));
    app.setAttribute(QStringLiteral("CurArea"), guidToString(m_currentArea));
    app.setAttribute(QStringLiteral("CurDevice"), guidToString(m_currentDevice));
    app.setAttribute(QStringLiteral("CurAmp"), guidToString(m_currentAmp));
    parent.appendChild(app);

    auto section = [&](const char* name) {
        QDomElement element = document.createElement(QLatin1String(name));
        parent.appendChild(element);
        return element;
    };
    auto* areas = dynamic_cast<Areas*>(collection(DocCollection::Areas));
    QDomElement areaMap = section("AreaMap");
    if (!areas || FAILED(areas->writeXml(areaMap)))
        return E_FAIL;
    auto* devs = dynamic_cast<Devs*>(collection(DocCollection::Devs));
    QDomElement deviceMap = section("DeviceMap");
    if (!devs || FAILED(devs->writeXml(deviceMap)))
        return E_FAIL;
    auto* roles = dynamic_cast<Roles*>(collection(DocCollection::Roles));
    QDomElement roleMap = section("RoleMap");
    if (!roles || FAILED(roles->writeXml(roleMap)))
        return E_FAIL;
    return FAILED(m_logSetup->writeXml(parent)) ? E_FAIL : S_OK;
}

HRESULT KXDocCore::saveUserInfo(QDomElement& parent)
{
    QDomDocument document = parent.ownerDocument();
    QDomElement userMap = document.createElement(QStringLiteral("UserMap"));
    parent.appendChild(userMap);
    auto* users = dynamic_cast<Users*>(collection(DocCollection::Users));
    if (!users || FAILED(users->writeXml(userMap)))
        return E_FAIL;
    QDomElement autoLogin = document.createElement(QStringLiteral("AutoLogin"));
    autoLogin.setAttribute(QStringLiteral("ID"), guidToString(m_autoLoginUser));
    autoLogin.setAttribute(QStringLiteral("Flags"), QString::number(m_autoLoginFlags));
    parent.appendChild(autoLogin);
    return S_OK;
}

HRESULT KXDocCore::loadAppInfo(const QDomElement& section, docxml::ReadElements elements)
{
    for (QDomNode node = section.firstChild(); !node.isNull();) {
        const QDomElement element = node.toElement();
        node = node.nextSibling();
        if (element.isNull())
            continue;
        const QString name = element.tagName();
        HRESULT hr = S_OK;
        if (name == QLatin1String("AppInfomation")) {
            m_currentArea = guidOf(element.attribute(QStringLiteral("CurArea")));
            m_currentDevice = guidOf(element.attribute(QStringLiteral("CurDevice")));
            m_currentAmp = guidOf(element.attribute(QStringLiteral("CurAmp")));
        } else if (name == QLatin1String("AreaMap")) {
            auto* areas = dynamic_cast<Areas*>(collection(DocCollection::Areas));
            hr = areas ? areas->readXml(element) : E_FAIL;
        } else if (name == QLatin1String("DeviceMap")) {
            auto* devs = dynamic_cast<Devs*>(collection(DocCollection::Devs));
            hr = devs ? devs->readXml(element, elements) : E_FAIL;
            // The solo items and component locks of the loaded devices live
            // in the areas and the lock service, not in the device map.
            if (SUCCEEDED(hr))
                registerAllAmplifiers();
        } else if (name == QLatin1String("RoleMap")) {
            auto* roles = dynamic_cast<Roles*>(collection(DocCollection::Roles));
            hr = roles ? roles->readXml(element) : E_FAIL;
        } else if (name == QLatin1String("Logsetup")) {
            hr = m_logSetup->readXml(element);
        }
        if (FAILED(hr)) {
            qCWarning(lcDoc).noquote() << "the project's" << name << "section cannot be read";
            return E_FAIL;
        }
        docxml::release(element, elements);
    }
    return S_OK;
}

HRESULT KXDocCore::loadUserInfo(const QDomElement& section)
{
    for (QDomNode node = section.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        if (element.isNull())
            continue;
        const QString name = element.tagName();
        if (name == QLatin1String("AutoLogin")) {
            m_autoLoginUser = guidOf(element.attribute(QStringLiteral("ID")));
            m_autoLoginFlags = numberOf(element.attribute(QStringLiteral("Flags")));
        } else if (name == QLatin1String("UserMap")) {
            auto* users = dynamic_cast<Users*>(collection(DocCollection::Users));
            if (!users || FAILED(users->readXml(element))) {
                qCWarning(lcDoc) << "the project's users cannot be read";
                return E_FAIL;
            }
        }
    }
    return S_OK;
}

bool KXDocCore::checkUserInfo(const QDomElement& section, QString& error)
{
    // Without its users the project opens with no one to log on as.
    if (section.firstChildElement(QStringLiteral("UserMap")).isNull()) {
        error = QStringLiteral("its \"%1\" section has no \"UserMap\"").arg(section.tagName());
        return false;
    }
    for (QDomElement element = section.firstChildElement(QStringLiteral("UserMap")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("UserMap"))) {
        if (!Users::checkXml(element, error))
            return false;
    }
    return true;
}

bool KXDocCore::checkAppInfo(const QDomElement& section, QString& error) const
{
    // Against an empty collection: the devices now open take no part.
    const Devs scratch;
    bool devices = false;
    bool areas = false;
    for (QDomElement element = section.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        if (element.tagName() == QLatin1String("DeviceMap")) {
            devices = true;
            if (!scratch.checkXml(element, error))
                return false;
        }
        if (element.tagName() == QLatin1String("AreaMap")) {
            areas = true;
            if (!Areas::checkXml(element, error))
                return false;
        }
    }
    // Every save writes both: a section without them is not a project
    // without devices or areas but a damaged one, and taking it would lose
    // the devices whose setup files stay in the setup folder.
    for (const auto& [seen, name] : {std::pair{areas, "AreaMap"}, std::pair{devices, "DeviceMap"}}) {
        if (!seen) {
            error = QStringLiteral("its \"%1\" section has no \"%2\"").arg(section.tagName(), QLatin1String(name));
            return false;
        }
    }
    return true;
}
