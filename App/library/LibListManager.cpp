/*
 * Keeps a library's entries as an owning list of pointers, beside an owning list of makers that
 * each carry their series names. Entries refer to makers and series by position, and the name
 * lookups resolve those numbers through the category tree with range checks. Replacing or
 * shortening category lists therefore changes what existing entries show, without touching the
 * entries.
 */
#include "LibListManager.h"

namespace {

const QString kNone = QStringLiteral("none");

} // namespace

CLibListConrol::CLibListConrol(const QString& path) : file(path)
{
    // Everything before the last dot: "a.b.ce2" is the entry "a.b".
    const QString fileName = file.fileName();
    // With no dot the whole name is kept, and ".ce2" gives an empty one. An empty path gives an
    // empty name, which the image reader relies on to make blank entries.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    name = dot >= 0 ? fileName.left(dot) : fileName;
}

void CLibListConrol::setCategory(int which, quint16 value)
{
    if (which == 0)
        maker = value;
    else if (which == 1)
        series = value;
    else if (which == 2)
        way = value;
}

quint16 CLibListConrol::categoryIndex(int k) const
{
    switch (k) {
    case 0:
        return maker;
    case 1:
        return series;
    case 2:
        return way;
    default:
        return kNoCategory;
    }
}

CCategoryManager::CCategoryManager(const QString& makerName) : name(makerName), series{kNone} {}

CLibListManager::CLibListManager()
{
    resetCategories();
}

CLibListManager::~CLibListManager()
{
    // clearAll ends by making a new maker "none", so the categories still have to be deleted after
    // it.
    clearAll();
    qDeleteAll(categories);
    categories.clear();
}

void CLibListManager::resetCategories()
{
    // qDeleteAll frees the objects but leaves their pointers in the list, so clear has to follow
    // before anything reads it.
    qDeleteAll(categories);
    categories.clear();
    categories.append(new CCategoryManager(kNone));
}

void CLibListManager::clearAll()
{
    // QList's own clear would drop the pointers without deleting the entries.
    qDeleteAll(*this);
    clear();
    resetCategories();
}

QString CLibListManager::itemName(int index) const
{
    return index >= 0 && index < size() ? at(index)->name : QString();
}

QString CLibListManager::itemPath(int index) const
{
    return index >= 0 && index < size() ? at(index)->file.filePath() : QString();
}

quint16 CLibListManager::itemCategoryIndex(int index, int which) const
{
    return index >= 0 && index < size() ? at(index)->categoryIndex(which) : kNoCategory;
}

int CLibListManager::indexOfItemPath(const QString& path) const
{
    for (int i = 0; i < size(); ++i) {
        // Compares the path texts, so two spellings of one file's path do not match.
        if (itemPath(i) == path)
            return i;
    }
    return -1;
}

void CLibListManager::removeItemAt(int n)
{
    if (n >= 0 && n < size())
        delete takeAt(n);
}

bool CLibListManager::moveItemUp(int n)
{
    if (n <= 0 || n >= size())
        return false;
    // For [a, b, c] and n = 2 the result is [a, c, b]. The pointers move, so an entry's address
    // stays valid.
    move(n, n - 1);
    return true;
}

bool CLibListManager::moveItemDown(int n)
{
    if (n < 0 || n + 1 >= size())
        return false;
    move(n, n + 1);
    return true;
}

QString CLibListManager::itemCategoryName(int index, int which) const
{
    const quint16 maker = itemCategoryIndex(index, 0);
    const quint16 series = itemCategoryIndex(index, 1);
    // An unassigned series has to be stopped here: categoryText takes kNoCategory as the request
    // for the maker's name and would return that in place of the series.
    if (maker == kNoCategory || (which == 1 && series == kNoCategory) || (which != 0 && which != 1))
        return QString();
    return categoryText(maker, which == 0 ? kNoCategory : series);
}

QString CLibListManager::categoryText(int maker, int index) const
{
    const CCategoryManager* category = makerAt(maker);
    if (!category)
        return QString();
    if (index == kNoCategory)
        return category->name;
    return index >= 0 && index < category->series.size() ? category->series.at(index) : QString();
}

QStringList CLibListManager::categoryList(int kind, int index) const
{
    if (kind == Makers) {
        QStringList names;
        for (const CCategoryManager* category : categories)
            names.append(category->name);
        return names;
    }
    const CCategoryManager* category = kind == Series ? makerAt(index) : nullptr;
    return category ? category->series : QStringList();
}

void CLibListManager::setCategoryList(int kind, int index, const QStringList& names)
{
    if (kind == Makers) {
        // A renamed maker keeps its series. With makers [none, A] and names [X, Y, Z], the first
        // two become X and Y with their old series, and Z is appended with the single series
        // "none".
        for (int i = 0; i < names.size(); ++i) {
            if (i < categories.size())
                categories[i]->name = names.at(i);
            else
                categories.append(new CCategoryManager(names.at(i)));
        }
        return;
    }
    if (kind == Series && index >= 0 && index < categories.size())
        categories[index]->series = names;
}

int CLibListManager::categoryCount(int kind, int index) const
{
    if (kind == Makers)
        return int(categories.size());
    const CCategoryManager* category = kind == Series ? makerAt(index) : nullptr;
    return category ? int(category->series.size()) : 0;
}

// Lets callers pass an entry's stored number unchecked, as a number that names no maker gives
// null.
const CCategoryManager* CLibListManager::makerAt(int maker) const
{
    return maker >= 0 && maker < categories.size() ? categories.at(maker) : nullptr;
}
