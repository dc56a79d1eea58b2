#include "ElementCopies.h"

#include "KXInfo.h"

#include <utility>

namespace {
// Far more elements than any component database holds: a memory that answers
// for every number cannot keep the reader looping.
constexpr WORD kMaxElements = 1024;
// Minimum only: the cheapest read that brings the request word back.
constexpr DWORD kMarkRead = 0x1;
} // namespace

ElementCopies::ElementCopies(ReadPrm readPrm, ReadName readName)
    : m_readPrm(std::move(readPrm)), m_readName(std::move(readName))
{
}

ElementCopies::Component& ElementCopies::component(const QString& memoryPath, WORD cpt)
{
    const QString key = memoryPath.toLower() + QLatin1Char('/') + QString::number(cpt);
    auto found = m_components.find(key);
    if (found != m_components.end())
        return found.value();
    Component made;
    QString name;
    for (WORD e = 1; e < kMaxElements; ++e) {
        name.clear();
        if (!m_readName(QStringLiteral("%1/%2/%3").arg(memoryPath).arg(cpt).arg(e), &name))
            break;
        made.names.append(name);
    }
    // A memory that could not be read now (another transaction open) is
    // asked again next time instead of being taken for one without elements.
    if (made.names.isEmpty()) {
        m_unread = Component{};
        return m_unread;
    }
    return *m_components.insert(key, made);
}

QList<WORD> ElementCopies::sameNamed(const Component& c, WORD elm) const
{
    QList<WORD> same;
    if (elm == 0 || elm > c.names.size())
        return same;
    const QString& name = c.names.at(elm - 1);
    for (int i = 0; i < c.names.size(); ++i) {
        if (WORD(i + 1) != elm && c.names.at(i) == name)
            same.append(WORD(i + 1));
    }
    return same;
}

ElementCopies::Mark ElementCopies::markOf(const QString& memoryPath, KXPRM_ID id)
{
    KXPrmInfo read;
    read.record()->id = id;
    read.record()->select = kMarkRead;
    if (!m_readPrm(memoryPath, read.record()))
        return Mark::Unread;
    return (read.record()->select & KXPrmLogic::OtherCopy) ? Mark::OtherCopy : Mark::Applies;
}

QList<WORD> ElementCopies::family(const QString& memoryPath, WORD cpt, WORD elm)
{
    return QList<WORD>{elm} + sameNamed(component(memoryPath, cpt), elm);
}

KXPRM_ID ElementCopies::applied(const QString& memoryPath, const KXPRM_ID& id)
{
    Component& c = component(memoryPath, WORD(id.cpt));
    const QList<WORD> same = sameNamed(c, id.elm);
    if (same.isEmpty())
        return id;
    auto known = c.applying.constFind(id.elm);
    if (known == c.applying.constEnd()) {
        // What could not be read now (the document reads nothing while it
        // reports) is not kept: the address stays as the form names it.
        const Mark own = markOf(memoryPath, id);
        if (own == Mark::Unread)
            return id;
        WORD chosen = id.elm;
        for (WORD other : own == Mark::OtherCopy ? same : QList<WORD>{}) {
            KXPRM_ID candidate = id;
            candidate.elm = other;
            const Mark mark = markOf(memoryPath, candidate);
            if (mark == Mark::Unread)
                return id;
            if (mark == Mark::Applies) {
                chosen = other;
                break;
            }
        }
        known = c.applying.insert(id.elm, chosen);
    }
    KXPRM_ID result = id;
    result.elm = known.value();
    return result;
}

QList<KXPRM_ID> ElementCopies::namedFor(const QString& memoryPath, const KXPRM_ID& reported)
{
    Component& c = component(memoryPath, WORD(reported.cpt));
    const QList<WORD> same = sameNamed(c, reported.elm);
    if (same.isEmpty())
        return {reported};
    QList<KXPRM_ID> named;
    for (WORD elm : QList<WORD>{reported.elm} + same) {
        KXPRM_ID candidate = reported;
        candidate.elm = elm;
        if (applied(memoryPath, candidate).elm == reported.elm)
            named.append(candidate);
    }
    return named;
}

void ElementCopies::forget()
{
    for (Component& c : m_components)
        c.applying.clear();
}
