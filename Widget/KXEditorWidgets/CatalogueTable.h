#pragma once
// What the catalogues of both Designer plug-ins (widgets and graphs) are made
// of: a table of keys in their fixed order, each with the class it builds
// (none yet for a key whose class has not joined its plug-in) and where a
// form designer places a new one; and the one icon both plug-ins show for
// every key. Keys compare exactly: case matters.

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

// 22 by 22: a white box with a black outline (corners left out), a dark grey
// inner edge along the top and the left and a near-white one along the bottom.
inline QIcon icon()
{
    static const char* const xpm[] = {
        "22 22 8 1",
        "+ c none",
        "O c Gray0",
        "X c #4f504f",
        "  c Gray100",
        ". c Gray97",
        "# c #00007f",
        "a c Gray0",
        "b c Gray0",
        "++++++++++++++++++++++",
        "++++++++++++++++++++++",
        "++++++++++++++++++++++",
        "++++++++++++++++++++++",
        "+OOOOOOOOOOOOOOOOOOOO+",
        "OOXXXXXXXXXXXXXXXXXXOO",
        "OX                   O",
        "OX                   O",
        "OX                   O",
        "OX                   O",
        "OX                   O",
        "OX                   O",
        "OX                   O",
        "OX                   O",
        "OX                   O",
        "OX                   O",
        "OO..................OO",
        "+OOOOOOOOOOOOOOOOOOOO+",
        "++++++++++++++++++++++",
        "++++++++++++++++++++++",
        "++++++++++++++++++++++",
        "++++++++++++++++++++++",
    };
    return QIcon(QPixmap(xpm));
}

} // namespace CatalogueTable
