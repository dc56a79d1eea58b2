#pragma once
// What the catalogues of both Designer plug-ins (widgets and graphs) are made
// of: a table of keys in their fixed order, each with the class it builds
// (none yet for a key whose class has not joined its plug-in) and where a
// form designer places a new one; and each key's icon. Keys compare exactly:
// case matters.

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstddef>

class QWidget;

namespace CatalogueTable {

using Creator = QWidget* (*)(QWidget* parent, const char* name);

template <class W>
QWidget* make(QWidget* parent, const char* name)
{
    return new W(parent, name);
}

struct Entry {
    const char* key;
    Creator create;
    // The size a form designer gives a newly placed widget.
    int width;
    int height;
};

template <std::size_t N>
QStringList keys(const Entry (&table)[N])
{
    QStringList result;
    result.reserve(int(N));
    for (const Entry& entry : table)
        result.append(QLatin1String(entry.key));
    return result;
}

template <std::size_t N>
QStringList builtKeys(const Entry (&table)[N])
{
    QStringList result;
    for (const Entry& entry : table) {
        if (entry.create)
            result.append(QLatin1String(entry.key));
    }
    return result;
}

template <std::size_t N>
const Entry* find(const Entry (&table)[N], const QString& key)
{
    for (const Entry& entry : table) {
        if (key == QLatin1String(entry.key))
            return entry.create ? &entry : nullptr;
    }
    return nullptr;
}

template <std::size_t N>
QSize defaultSize(const Entry (&table)[N], const QString& key)
{
    const Entry* entry = find(table, key);
    return entry ? QSize(entry->width, entry->height) : QSize();
}

template <std::size_t N>
QWidget* create(const Entry (&table)[N], const QString& key, QWidget* parent, const char* name)
{
    const Entry* entry = find(table, key);
    return entry ? entry->create(parent, name) : nullptr;
}

// The picture of a key of the table in a form designer's widget box: its
// own 22 x 22 icon, which the plug-in compiles in under ":/designer/<key>.png"
// (drawn by the image program of data/images); null for a key the table does
// not list or that has no picture.
template <std::size_t N>
QIcon icon(const Entry (&table)[N], const QString& key)
{
    for (const Entry& entry : table) {
        if (key != QLatin1String(entry.key))
            continue;
        const QPixmap picture(QStringLiteral(":/designer/%1.png").arg(key));
        return picture.isNull() ? QIcon() : QIcon(picture);
    }
    return QIcon();
}

} // namespace CatalogueTable
