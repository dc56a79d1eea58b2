#pragma once
// The in-memory form of one speaker-processor library: its entries in
// library order and its category tree of makers, each with its series. The
// way of an entry indexes the fixed way table of the library image.
//
// No locks: a list belongs to one thread at a time (the library window, or
// the conversion thread it hands a list to).

#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

// An unassigned category value.
constexpr quint16 kNoCategory = 0xFFFF;

// One library entry: a component library file and its place in the categories.
class CLibListConrol {
public:
    // Named after the file without its last extension; every category 0.
    explicit CLibListConrol(const QString& path);

    // which: 0 maker, 1 series, 2 way; anything else is ignored.
    void setCategory(int which, quint16 value);
    // kNoCategory for k above 2.
    [[nodiscard]] quint16 categoryIndex(int k) const;

    QString name;
    QFileInfo file;
    quint16 maker = 0;
    quint16 series = 0;
    quint16 way = 0;
};

// One maker with its series; a new maker has the single series "none".
class CCategoryManager {
public:
    explicit CCategoryManager(const QString& makerName);

    QString name;
    QStringList series;
};

// The entries (owned: deleted by clearAll and with the manager) and the
// makers. A fresh or cleared manager holds exactly one maker "none" with the
// series ["none"].
class CLibListManager : public QList<CLibListConrol*> {
public:
    // The kinds of categoryList and setCategoryList.
    enum Kind { Makers = 0, Series = 1 };

    CLibListManager();
    ~CLibListManager();
    CLibListManager(const CLibListManager&) = delete;
    CLibListManager& operator=(const CLibListManager&) = delete;

    void resetCategories();
    void clearAll();

    // Empty texts and kNoCategory for an index that names no entry.
    [[nodiscard]] QString itemName(int index) const;
    [[nodiscard]] QString itemPath(int index) const;
    // which: 0 maker, 1 series, 2 way.
    [[nodiscard]] quint16 itemCategoryIndex(int index, int which) const;
    // which: 0 the maker's name, 1 the series' name within the maker; empty
    // for anything unassigned or out of range.
    [[nodiscard]] QString itemCategoryName(int index, int which) const;
    // The maker's name for index kNoCategory, else its series number index;
    // a null text out of range.
    [[nodiscard]] QString categoryText(int maker, int index) const;
    // Makers: every maker's name; Series with index a maker: its series.
    // Anything else: empty.
    [[nodiscard]] QStringList categoryList(int kind, int index) const;
    // Makers: maker i takes names[i], new makers are appended for the rest
    // and makers beyond names stay. Series with index a maker: its series
    // become names. Anything else changes nothing.
    void setCategoryList(int kind, int index, const QStringList& names);

    // Makers: the number of makers; Series with index a maker: the number of
    // its series names. Anything else: 0.
    [[nodiscard]] int categoryCount(int kind, int index) const;

    [[nodiscard]] int makerCount() const { return int(categories.size()); }

    // The first entry whose path is path (case-sensitive); -1 for none.
    [[nodiscard]] int indexOfItemPath(const QString& path) const;
    // Deletes entry n; nothing out of range.
    void removeItemAt(int n);
    // Entry n one place up or down; false, nothing moved, when it is first
    // (last) or out of range.
    bool moveItemUp(int n);
    bool moveItemDown(int n);

private:
    [[nodiscard]] const CCategoryManager* makerAt(int maker) const;

    QList<CCategoryManager*> categories;
};
