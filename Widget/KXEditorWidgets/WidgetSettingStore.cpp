/*
 * Keeps widget choices in memory as class name, key and text, and moves them to and from one XML
 * file. The first instance() call creates the store; setFolder() then names the folder and reads
 * its file, and removing the last client deletes the store, whose destructor writes the file.
 * Widgets therefore have to register to keep the store alive.
 */
#include "WidgetSettingStore.h"

#include "FolderFunctions.h"
#include "SafeXml.h"
#include "Windows1252.h"
#include "WidgetsLog.h"

#include <QDomDocument>

namespace {

// Owned by the client count: set by instance() and cleared by the destructor, so a later
// instance() call starts an empty store.
WidgetSettingStore* g_settingStore = nullptr;

const QString kSettingFileName = QStringLiteral("file.xml");

} // namespace

WidgetSettingStore* WidgetSettingStore::instance()
{
    if (!g_settingStore)
        g_settingStore = new WidgetSettingStore;
    return g_settingStore;
}

WidgetSettingStore* WidgetSettingStore::existingInstance()
{
    return g_settingStore;
}

WidgetSettingStore::~WidgetSettingStore()
{
    save();
    if (g_settingStore == this)
        g_settingStore = nullptr;
}

void WidgetSettingStore::registerClient(QObject* client)
{
    if (!m_clients.contains(client))
        m_clients.append(client);
}

// Static because the store may be deleted in here; a pointer to it must not be used after this
// call. An unknown client removes nothing, but an empty list still ends the store.
void WidgetSettingStore::unregisterClient(QObject* client)
{
    if (!g_settingStore)
        return;
    g_settingStore->m_clients.removeAll(client);
    if (g_settingStore->m_clients.isEmpty())
        delete g_settingStore;
}

bool WidgetSettingStore::setFolder(const QString& folder)
{
    if (folder == m_folder)
        return true;
    // Set before load(), which builds its path from it.
    m_folder = folder;
    load();
    return false;
}

QString WidgetSettingStore::value(const QString& className, const QString& key) const
{
    // A const lookup, so asking for an unknown class adds no empty entry that save() would write
    // out.
    const auto cls = m_settings.constFind(className);
    if (cls == m_settings.constEnd())
        return QString();
    return cls->value(key);
}

void WidgetSettingStore::setValue(const QString& className, const QString& key, const QString& value)
{
    m_settings[className][key] = value;
}

// Merges: a key in the file replaces the one in memory, and other keys stay. A missing, oversized
// or unparsable file leaves the store as it was.
void WidgetSettingStore::load()
{
    if (m_folder.isEmpty())
        return;
    QByteArray bytes;
    if (readWholeFile(m_folder + QLatin1Char('/') + kSettingFileName, bytes, nullptr, smallXmlLimits.size)
        != WholeFileRead::Done)
        return;
    QDomDocument doc;
    if (!setXmlContent(doc, decodeWindows1252(reinterpret_cast<const quint8*>(bytes.constData()), bytes.size()),
                       nullptr, nullptr, nullptr, smallXmlLimits))
        return;
    for (QDomElement cls = doc.documentElement().firstChildElement(); !cls.isNull(); cls = cls.nextSiblingElement()) {
        if (cls.tagName() != QLatin1String("class") || !cls.hasAttribute(QStringLiteral("name")))
            continue;
        QMap<QString, QString>& values = m_settings[cls.attribute(QStringLiteral("name"))];
        for (QDomElement v = cls.firstChildElement(); !v.isNull(); v = v.nextSiblingElement()) {
            if (v.tagName() == QLatin1String("value") && v.hasAttribute(QStringLiteral("id")))
                values[v.attribute(QStringLiteral("id"))] = v.text();
        }
    }
}

void WidgetSettingStore::save() const
{
    if (m_folder.isEmpty())
        return;
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("WidgetSettings"));
    doc.appendChild(root);
    for (auto cls = m_settings.constBegin(); cls != m_settings.constEnd(); ++cls) {
        QDomElement clsElement = doc.createElement(QStringLiteral("class"));
        clsElement.setAttribute(QStringLiteral("name"), cls.key());
        root.appendChild(clsElement);
        for (auto v = cls->constBegin(); v != cls->constEnd(); ++v) {
            QDomElement valueElement = doc.createElement(QStringLiteral("value"));
            valueElement.setAttribute(QStringLiteral("id"), v.key());
            valueElement.appendChild(doc.createTextNode(v.value()));
            clsElement.appendChild(valueElement);
        }
    }
    const QString path = m_folder + QLatin1Char('/') + kSettingFileName;
    // A new file in place of the old one: the working folder's file may be a
    // second name of the saved project's, which keeps its bytes.
    if (!replaceFileContent(path, encodeWindows1252(doc.toString(1))))
        qCWarning(lcWidgets, "Widget settings not saved to %s", qPrintable(path));
}
