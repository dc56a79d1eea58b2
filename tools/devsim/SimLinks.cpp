/*
 * Checks each link list sent to a simulated device and keeps the links it sets up, unit by unit.
 * answer() hands a block to apply(), which picks a handler by sub-class. The handlers check the
 * shape of the list first, then its fixed words, then whether the change fits the links in
 * m_units, and return an empty string or the reason for a refusal. That order matters, since the
 * later checks read places that exist only once the shape is right. An accepted block has its
 * unit's link file written anew, while a refused one adds a deviation.
 */
#include "SimLinks.h"

#include <QString>

#include <initializer_list>

namespace {

// The type of a parameter left empty; the shape lists below use it for a place that may or must
// stay so.
constexpr quint8 kNone = 0x00;

// A sub-class added here also needs its case in handles() and apply(), and answer() must know in
// which place its list names the unit.
constexpr quint16 kLLinks = 0x10;
constexpr quint16 kLLinkItems = 0x11;
constexpr quint16 kSetLLink = 0x12;
constexpr quint16 kCLinks = 0x18;
constexpr quint16 kComponentCLinks = 0x19;
constexpr quint16 kSetCLink = 0x1A;

// headError() refuses any word above kLinkDelete, so after it a word that is not kAdd means a
// deletion.
constexpr quint32 kAdd = 0;
constexpr quint32 kLinkDelete = 1;
constexpr int kAddressLength = 16;

// Why the block's types are not those allowed at each place (each place
// lists the types it takes); empty when they are.
QString shapeError(const SimBlock& block, std::initializer_list<std::initializer_list<quint8>> allowed)
{
    // The count comes first, so that at(i) below stays inside the block.
    if (block.size() != qsizetype(allowed.size()))
        return QStringLiteral("%1 parameters, expected %2").arg(block.size()).arg(allowed.size());
    int i = 0;
    for (const auto& types : allowed) {
        bool fits = false;
        for (quint8 t : types)
            fits = fits || block.at(i).type == t;
        // Places are counted from 1 in the message and types shown as two hex digits: type 0x0A in
        // the first place reads "parameter 1 of type 0a".
        if (!fits)
            return QStringLiteral("parameter %1 of type %2").arg(i + 1).arg(block.at(i).type, 2, 16, QLatin1Char('0'));
        ++i;
    }
    return {};
}

// The type decides, not the value: a word sent as 0 is present.
bool present(const SimParam& p)
{
    return p.type != kNone;
}

// The add or delete word, the 0 after it; the unit and link follow.
QString headError(const SimBlock& block)
{
    // Reads the first two places, so the block must have passed shapeError().
    if (block.at(0).toU32() > kLinkDelete)
        return QStringLiteral("operation %1").arg(block.at(0).toU32());
    if (block.at(1).toU32() != 0)
        return QStringLiteral("second word %1, not 0").arg(block.at(1).toU32());
    return {};
}

// A set list's on/off and mode: values a device knows.
QString settingError(const SimParam* onOff, const SimParam* mode)
{
    // A missing or empty parameter passes, as it asks for no change. The switch may be 0 or 1, the
    // mode 0, 1 or 4; a mode of 2 is refused.
    if (onOff && present(*onOff) && onOff->toU32() > 1)
        return QStringLiteral("switch %1").arg(onOff->toU32());
    if (mode && present(*mode) && mode->toU32() != 0 && mode->toU32() != 1 && mode->toU32() != 4)
        return QStringLiteral("mode %1").arg(mode->toU32());
    return {};
}

QString hexWords(const QList<QByteArray>& items)
{
    QStringList out;
    for (const QByteArray& item : items)
        out.append(QString::fromLatin1(item.toHex()));
    return out.join(QLatin1Char(','));
}

// Sets what a set list carries on an existing link.
template <class Links>
QString applySetting(Links& links, const char* kind, quint32 link, const SimParam& onOff, const SimParam& mode)
{
    // find() rather than [], so that a setting for an unknown link is refused instead of creating
    // that link.
    auto found = links.find(link);
    if (found == links.end())
        return QStringLiteral("no %1 %2 to set").arg(QLatin1String(kind)).arg(link);
    // An empty parameter keeps the stored value: a list that carries a mode alone leaves the
    // switch as it was.
    if (present(onOff))
        found->setting.onOff = int(onOff.toU32());
    if (present(mode))
        found->setting.mode = int(mode.toU32());
    return {};
}

} // namespace

bool SimLinks::handles(quint16 commandClass, quint16 subClass)
{
    if (commandClass != 0x01)
        return false;
    switch (subClass) {
    case kLLinks:
    case kLLinkItems:
    case kSetLLink:
    case kCLinks:
    case kComponentCLinks:
    case kSetCLink:
        return true;
    default:
        return false;
    }
}

SimBlock SimLinks::answer(quint16 command, quint16 subClass, const SimBlock& block, const QString& origin,
                          QStringList& deviations, SimFiles& files)
{
    // The transport's own tests probe every command with an empty list,
    // which carries no link to keep: its status alone answers it.
    if (block.isEmpty())
        return {SimParam::u32(kSimOk)};
    // A block that comes with another command never reaches apply(), so the links stay as they
    // are.
    QString why = command == kSimChange ? apply(subClass, block) : QStringLiteral("not sent as a change");
    if (!why.isEmpty()) {
        deviations.append(origin + QStringLiteral(": link list refused: ") + why);
        return {SimParam::u32(kSimRefused)};
    }
    // Every list names its unit in the third place, or the second of a set.
    const quint16 unit = quint16(block.at(subClass == kSetCLink || subClass == kSetLLink ? 1 : 2).toU32());
    // Written after apply(), so the file shows the new state. The unit is padded to four hex
    // digits: 0x010A gives "CURRENT:\010A\CURRENT.LNK".
    files.put(QStringLiteral("CURRENT:\\%1\\CURRENT.LNK").arg(unit, 4, 16, QLatin1Char('0')).toUpper(), linkFile(unit));
    return {SimParam::u32(kSimOk)};
}

QString SimLinks::apply(quint16 subClass, const SimBlock& block)
{
    switch (subClass) {
    case kCLinks:
        return cLink(block, false);
    case kComponentCLinks:
        return cLink(block, true);
    case kSetCLink:
        return setCLink(block);
    case kLLinks:
        return lLink(block);
    case kLLinkItems:
        return lLinkItem(block);
    // Takes kSetLLink and any sub-class without a case above, so a caller has to ask handles()
    // first.
    default:
        return setLLink(block);
    }
}

QString SimLinks::cLink(const SimBlock& block, bool withComponent)
{
    // The longer list names its component in the fifth place for a deletion too, as it removes one
    // component; the shorter one deletes the whole link and leaves that place empty.
    QString why = withComponent
                      ? shapeError(block, {{kU16}, {kU16}, {kU16}, {kU32}, {kU32}, {kU16, kNone}, {kU32, kNone}})
                      : shapeError(block, {{kU16}, {kU16}, {kU16}, {kU32}, {kU32, kNone}});
    if (why.isEmpty())
        why = headError(block);
    if (!why.isEmpty())
        return why;
    const bool add = block.at(0).toU32() == kAdd;
    // An addition carries its component; a deletion leaves the rest empty.
    for (qsizetype i = withComponent ? 5 : 4; i < block.size(); ++i) {
        // Each remaining place must be set for an addition and empty for a deletion.
        if (present(block.at(i)) != add)
            return QStringLiteral("parameter %1 %2 for an %3")
                .arg(i + 1)
                .arg(add ? QStringLiteral("empty") : QStringLiteral("set"),
                     add ? QStringLiteral("addition") : QStringLiteral("deletion"));
    }
    // The last place repeats the component: adding component 7 takes 7 in the fifth place, 0 in
    // the sixth and 7 again in the seventh.
    if (withComponent && add && (block.at(5).toU32() != 0 || block.at(6).toU32() != block.at(4).toU32()))
        return QStringLiteral("component words %1 and %2 for component %3")
            .arg(block.at(5).toU32())
            .arg(block.at(6).toU32())
            .arg(block.at(4).toU32());

    // Creates the unit on first use, even if the deletion below is then refused; linkFile() gives
    // empty text for such a unit, as for one never named.
    Unit& unit = m_units[quint16(block.at(2).toU32())];
    const quint32 link = block.at(3).toU32();
    if (add) {
        // Creates the link if it is new; an existing one keeps its setting and its other
        // components.
        CLink& c = unit.cLinks[link];
        const quint32 component = block.at(4).toU32();
        // Adding a component twice is accepted and changes nothing.
        if (!c.components.contains(component))
            c.components.append(component);
        return {};
    }
    auto found = unit.cLinks.find(link);
    if (found == unit.cLinks.end())
        return QStringLiteral("no C-link %1 to delete").arg(link);
    // The link goes with its last component. With components 7 and 9, deleting 7 keeps the link
    // and deleting 9 then erases it together with its setting.
    if (withComponent) {
        if (!found->components.removeOne(block.at(4).toU32()))
            return QStringLiteral("C-link %1 has no component %2").arg(link).arg(block.at(4).toU32());
        if (!found->components.isEmpty())
            return {};
    }
    unit.cLinks.erase(found);
    return {};
}

QString SimLinks::setCLink(const SimBlock& block)
{
    QString why =
        shapeError(block, {{kU16}, {kU16}, {kU32}, {kU16, kNone}, {kU16, kNone}, {kU32, kNone}, {kU16, kNone}});
    if (!why.isEmpty())
        return why;
    if (block.at(0).toU32() != 0)
        return QStringLiteral("first word %1, not 0").arg(block.at(0).toU32());
    // The switch comes as three words or not at all.
    if (present(block.at(3)) != present(block.at(4)) || present(block.at(3)) != present(block.at(5)))
        return QStringLiteral("switch words 4 to 6 partly empty");
    // The three words are present or absent together by now, so testing one is enough. A switch is
    // followed by 0 and 0xFFFFFFFF.
    if (present(block.at(4)) && (block.at(4).toU32() != 0 || block.at(5).toU32() != 0xFFFFFFFF))
        return QStringLiteral("switch words %1 and %2").arg(block.at(4).toU32()).arg(block.at(5).toU32(), 0, 16);
    why = settingError(&block.at(3), &block.at(6));
    if (!why.isEmpty())
        return why;
    // Reached after every check of the list, so a refused list changes neither switch nor mode.
    return applySetting(m_units[quint16(block.at(1).toU32())].cLinks, "C-link", block.at(2).toU32(), block.at(3),
                        block.at(6));
}

QString SimLinks::lLink(const SimBlock& block)
{
    QString why =
        shapeError(block, {{kU16}, {kU16}, {kU16}, {kU32}, {kNone}, {kU16}, {kSimBlob}, {kNone}, {kNone}, {kNone}});
    // Each further check runs only while why is empty, which keeps it from reading places of a
    // block whose shape was wrong.
    if (why.isEmpty())
        why = headError(block);
    // The seventh place must hold a block, but one without bytes: a link is added bare, and its
    // items follow through lLinkItem().
    if (why.isEmpty() && (block.at(5).toU32() != 0 || !block.at(6).value.isEmpty()))
        why = QStringLiteral("word 6 or block 7 not empty");
    if (!why.isEmpty())
        return why;
    Unit& unit = m_units[quint16(block.at(2).toU32())];
    const quint32 link = block.at(3).toU32();
    if (block.at(0).toU32() == kAdd) {
        // The [] alone creates the link; one that exists keeps its items and setting, so adding it
        // again is accepted.
        unit.lLinks[link];
        return {};
    }
    if (unit.lLinks.remove(link) == 0)
        return QStringLiteral("no L-link %1 to delete").arg(link);
    return {};
}

QString SimLinks::lLinkItem(const SimBlock& block)
{
    QString why = shapeError(block, {{kU16}, {kU16}, {kU16}, {kU32}, {kNone}, {kSimBlob}, {kNone}, {kNone}, {kNone}});
    if (why.isEmpty())
        why = headError(block);
    // The length is settled before the first two bytes are read below.
    if (why.isEmpty() && block.at(5).value.size() != kAddressLength)
        why = QStringLiteral("parameter address of %1 bytes").arg(block.at(5).value.size());
    if (!why.isEmpty())
        return why;
    const QByteArray& address = block.at(5).value;
    // The first number is 16 bits on the device, carried in 32.
    if (address.at(0) != 0 || address.at(1) != 0)
        return QStringLiteral("component number beyond 16 bits");
    Unit& unit = m_units[quint16(block.at(2).toU32())];
    const quint32 link = block.at(3).toU32();
    // Unlike a C-link's component, an item does not create its link: lLink() must have added it
    // before.
    auto found = unit.lLinks.find(link);
    if (found == unit.lLinks.end())
        return QStringLiteral("no L-link %1 for an item").arg(link);
    if (block.at(0).toU32() == kAdd) {
        if (!found->items.contains(address))
            found->items.append(address);
        return {};
    }
    // Removing the last item leaves the link in place, unlike the last component in cLink().
    if (!found->items.removeOne(address))
        return QStringLiteral("L-link %1 has no item %2").arg(link).arg(QString::fromLatin1(address.toHex()));
    return {};
}

QString SimLinks::setLLink(const SimBlock& block)
{
    // The switch is a single word here, so the mode follows it directly in the fifth place and the
    // last three stay empty.
    QString why = shapeError(block, {{kU16}, {kU16}, {kU32}, {kU16, kNone}, {kU16, kNone}, {kNone}, {kNone}, {kNone}});
    if (why.isEmpty() && block.at(0).toU32() != 0)
        why = QStringLiteral("first word %1, not 0").arg(block.at(0).toU32());
    if (why.isEmpty())
        why = settingError(&block.at(3), &block.at(4));
    if (!why.isEmpty())
        return why;
    return applySetting(m_units[quint16(block.at(1).toU32())].lLinks, "L-link", block.at(2).toU32(), block.at(3),
                        block.at(4));
}

QByteArray SimLinks::linkFile(quint16 unit) const
{
    // value() gives an empty Unit for an unknown number and adds nothing to m_units.
    const Unit links = m_units.value(unit);
    QString text;
    // The map runs by ascending link number, so the order in which links were added does not show;
    // components keep theirs.
    for (auto c = links.cLinks.cbegin(); c != links.cLinks.cend(); ++c) {
        QStringList components;
        for (quint32 n : c->components)
            components.append(QString::number(n));
        // A link 3 with components 7 and 9, switched on and its mode never set, gives "C 3
        // components=7,9 switch=1 mode=-1".
        text += QStringLiteral("C %1 components=%2 switch=%3 mode=%4\n")
                    .arg(c.key())
                    .arg(components.join(QLatin1Char(',')))
                    .arg(c->setting.onOff)
                    .arg(c->setting.mode);
    }
    for (auto l = links.lLinks.cbegin(); l != links.lLinks.cend(); ++l) {
        text += QStringLiteral("L %1 items=%2 switch=%3 mode=%4\n")
                    .arg(l.key())
                    .arg(hexWords(l->items))
                    .arg(l->setting.onOff)
                    .arg(l->setting.mode);
    }
    return text.toLatin1();
}
