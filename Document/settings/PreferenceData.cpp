/*
 * Keeps three preference groups in memory in step with one XML file. Construction registers the
 * groups for routing and then loads the file; every successful Set or setList saves the whole file
 * again. A load that fails sets m_fileUnread, and the next save then renames that file before
 * writing a new one. Saving runs in a fixed order: settingsText, writeSettingsFile,
 * settingsWritten, with the last called only after the write succeeded.
 */
#include "PreferenceData.h"

#include "CXML.h"
#include "DocLog.h"
#include "GuidPath.h"
#include "PreferenceGroup.h"
#include "SafeXml.h"

#include <QFile>
#include <QSaveFile>

namespace {

constexpr char settingsFileName[] = "Setting.xml";

} // namespace

PreferenceData::PreferenceData(const QString& documentsFolder)
    : m_app(std::make_unique<AppPreferences>(documentsFolder)), m_editor(std::make_unique<EditorPreferences>()),
      m_meter(std::make_unique<MeterPreferences>())
{
    for (PreferenceGroup* group :
         {static_cast<PreferenceGroup*>(m_app.get()), static_cast<PreferenceGroup*>(m_editor.get()),
          static_cast<PreferenceGroup*>(m_meter.get())}) {
        // Each group answers to two types, one for a single preference and one for its list, so
        // both lead to the same object.
        addFunc(group->singleType(), group);
        addFunc(group->listType(), group);
    }
    if (!documentsFolder.isEmpty())
        m_path = documentsFolder + QLatin1String(settingsFileName);
    // Comes last because loading needs both the groups and the path. The result is dropped here:
    // after a failure the defaults, or what was read so far, stay in use and m_fileUnread
    // remembers the rest.
    loadSettings();
}

PreferenceData::~PreferenceData() = default;

PreferenceGroup* PreferenceData::listGroup(const GUID* type) const
{
    for (PreferenceGroup* group :
         {static_cast<PreferenceGroup*>(m_app.get()), static_cast<PreferenceGroup*>(m_editor.get()),
          static_cast<PreferenceGroup*>(m_meter.get())}) {
        if (type && *type == group->listType())
            return group;
    }
    return nullptr;
}

HRESULT PreferenceData::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    const HRESULT hr = DocItem::Set(type, path, record, change);
    // Saved only after success, and the save's own result is ignored: the new value holds in
    // memory even when the file cannot be written.
    if (SUCCEEDED(hr))
        saveSettings();
    return hr;
}

HRESULT PreferenceData::setList(const GUID* type, const tagKXPREFERENCES* list, GUID* change)
{
    PreferenceGroup* group = listGroup(type);
    // A null or foreign type finds no group and fails before anything is changed or saved.
    if (!group)
        return E_FAIL;
    const HRESULT hr = group->setList(type, list, change);
    if (SUCCEEDED(hr))
        saveSettings();
    return hr;
}

QString PreferenceData::setAsidePath() const
{
    return m_path.isEmpty() ? QString() : m_path + QLatin1String(".damaged");
}

HRESULT PreferenceData::loadSettings()
{
    // Only the user's own file: a shared folder's settings could be planted by
    // another user.
    if (m_path.isEmpty() || !QFile::exists(m_path))
        return S_OK;
    QByteArray bytes;
    QString message;
    // The size limit applies while reading, before the parser sees any of the content.
    switch (readWholeFile(m_path, bytes, &message, smallXmlLimits.size)) {
    case WholeFileRead::Done:
        break;
    case WholeFileRead::Unopened:
    case WholeFileRead::ReadFailed:
        qCWarning(lcDoc).noquote() << "settings:" << m_path << "cannot be read:" << message
                                   << "- the defaults are used";
        m_fileUnread = true;
        return E_FAIL;
    default:
        // Too large or no regular file: never ours, and kept aside like a damaged one.
        qCWarning(lcDoc).noquote() << "settings:" << m_path << "is refused:" << message
                                   << "- the defaults are used, and the file is kept as" << setAsidePath();
        m_fileUnread = true;
        return E_FAIL;
    }
    QDomDocument document;
    int line = 0;
    int column = 0;
    if (!setXmlContent(document, bytes, &message, &line, &column, smallXmlLimits)) {
        qCWarning(lcDoc).noquote() << "settings:" << m_path << "is damaged at line" << line << "column" << column
                                   << "(" + message + ") - the defaults are used, and the file is kept as"
                                   << setAsidePath();
        m_fileUnread = true;
        return E_FAIL;
    }
    const QDomElement root = document.documentElement();
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        PreferenceGroup* group = nullptr;
        if (e.tagName() == QLatin1String("Editor"))
            group = m_editor.get();
        else if (e.tagName() == QLatin1String("App"))
            group = m_app.get();
        else if (e.tagName() == QLatin1String("Meter"))
            group = m_meter.get();
        // Elements with other names are skipped without an error. A group that fails ends the load
        // at once: groups already read keep their values, while later ones stay at their defaults.
        if (group && FAILED(group->readXml(e))) {
            qCWarning(lcDoc).noquote() << "settings:" << m_path << "was read only in part; the file is kept as"
                                       << setAsidePath();
            m_fileUnread = true;
            return E_FAIL;
        }
    }
    return S_OK;
}

HRESULT PreferenceData::setAsideUnreadFile() const
{
    // After a rename whose write then failed, the path no longer exists, so a retry passes here
    // and does not need a second rename.
    if (!m_fileUnread || !QFile::exists(m_path))
        return S_OK;
    // A copy put aside earlier is never replaced (the user may not have looked
    // at it yet): the save waits instead.
    if (!QFile::rename(m_path, setAsidePath())) {
        qCWarning(lcDoc).noquote() << "settings: not saved, because" << m_path
                                   << "could not be read and could not be kept as" << setAsidePath();
        return E_FAIL;
    }
    return S_OK;
}

QByteArray PreferenceData::settingsText() const
{
    CXML xml(QStringLiteral("Tarnel"));
    QDomElement root = xml.createRootElement(QStringLiteral("Settings"));
    QDomElement app = xml.appendElement(root, QStringLiteral("App"));
    QDomElement editor = xml.appendElement(root, QStringLiteral("Editor"));
    QDomElement meter = xml.appendElement(root, QStringLiteral("Meter"));
    // One failing group empties the whole text, and writeSettingsFile refuses an empty text, so a
    // partial set never replaces the file.
    if (FAILED(m_app->writeXml(app)) || FAILED(m_editor->writeXml(editor)) || FAILED(m_meter->writeXml(meter)))
        return {};
    return xml.toString().toUtf8();
}

HRESULT PreferenceData::writeSettingsFile(const QByteArray& text) const
{
    // Checked before the old file is moved, so a save that has nothing to write leaves the disk
    // untouched.
    if (m_path.isEmpty() || text.isEmpty())
        return E_FAIL;
    if (FAILED(setAsideUnreadFile()))
        return E_FAIL;
    // Written beside and then put in place, so that a failed write never
    // leaves a truncated file behind.
    QSaveFile file(m_path);
    // The target changes only at commit; when an earlier step fails, QSaveFile discards its
    // temporary file on destruction.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0 || !file.commit()) {
        qCWarning(lcDoc).noquote() << "settings:" << m_path << "cannot be written:" << file.errorString();
        return E_FAIL;
    }
    return S_OK;
}

void PreferenceData::settingsWritten()
{
    // Must follow each successful write. With the flag still set, the next save would treat the
    // freshly written file as unread and try to put it aside.
    m_fileUnread = false;
    ++m_saveCount;
}

HRESULT PreferenceData::saveSettings()
{
    if (m_path.isEmpty())
        return E_FAIL;
    if (FAILED(writeSettingsFile(settingsText())))
        return E_FAIL;
    settingsWritten();
    return S_OK;
}
