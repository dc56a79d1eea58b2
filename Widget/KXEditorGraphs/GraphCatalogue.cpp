#include "GraphCatalogue.h"

#include "DynamicsGraph.h"
#include "PEQGraph.h"
#include "PEQPhaseGraph.h"

#include <QPixmap>

#include <iterator>

namespace {

using Creator = QWidget* (*)(QWidget* parent, const char* name);

template <class W>
QWidget* make(QWidget* parent, const char* name)
{
    return new W(parent, name);
}

struct CatalogueEntry {
    const char* key;
    Creator create;
};

constexpr CatalogueEntry kCatalogue[] = {
    {"KXEDynamicsGraph", &make<KXEDynamicsGraph>},
    {"KXEPEQGraph", &make<KXEPEQGraph>},
    {"KXELevelGraph", nullptr},
    {"KXEPhaseGraph", nullptr},
    {"KXEPEQPhaseGraph", &make<KXEPEQPhaseGraph>},
};

// 22 x 22, 8 colours; the two unused symbols are black as well.
const char* const kIcon[] = {"22 22 8 1",
                             "  c Gray100",
                             ". c Gray97",
                             "X c #4f504f",
                             "o c #00007f",
                             "O c Gray0",
                             "+ c None",
                             "@ c Gray0",
                             "# c Gray0",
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
                             "++++++++++++++++++++++"};

} // namespace

namespace GraphCatalogue {

QStringList keys()
{
    QStringList list;
    for (const CatalogueEntry& e : kCatalogue)
        list.append(QLatin1String(e.key));
    return list;
}

QStringList builtKeys()
{
    QStringList list;
    for (const CatalogueEntry& e : kCatalogue) {
        if (e.create)
            list.append(QLatin1String(e.key));
    }
    return list;
}

QWidget* create(const QString& key, QWidget* parent, const char* name)
{
    for (const CatalogueEntry& e : kCatalogue) {
        if (key == QLatin1String(e.key))
            return e.create ? e.create(parent, name) : nullptr;
    }
    return nullptr;
}

QIcon icon()
{
    return QIcon(QPixmap(kIcon));
}

} // namespace GraphCatalogue
