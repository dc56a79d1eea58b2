/*
 * Changes GPI port records in place while keeping clear who frees their parameter. Ownership
 * follows the function code in the record: under a parameter function the setters free what they
 * replace, under the others they free nothing. setFunction therefore comes first, since it settles
 * ownership and resets the scene number; scene, bounds and threshold follow. Output ports get
 * their records in the constructor, while an input port needs insertRecord before a setter accepts
 * it.
 */
#include "GpiPorts.h"

#include <RecordRoutines.h>

#include <cstring>

namespace {

constexpr DWORD kInDirect = 6;
constexpr DWORD kOutNoAssign = 0;
// The codes here are the record's own, not the kinds of a file item: an alert is 6 here and 7 in
// the file.
constexpr DWORD kOutAlert = 6;

bool inCarriesParameter(DWORD code)
{
    return code == 5 || code == kInDirect;
}

bool outCarriesParameter(DWORD code)
{
    return code == 4 || code == 5;
}

} // namespace

bool storeGpiValue(KXPRM_VAL& target, const KXPRM_VAL& value, bool owned)
{
    if (!owned) {
        if (value.type == KXPrmType::Text)
            return false;
        target = value;
        return true;
    }
    // Copied before the old value is freed, so value may be target itself.
    KXPRM_VAL copy{};
    copyPrmVal(&value, &copy);
    freePrmVal(&target);
    target = copy;
    return true;
}

bool GpiInPorts::removeRecord(int port)
{
    if (records.erase(port) == 0)
        return false;
    ampNumbers.remove(port);
    prmData.remove(port);
    return true;
}

bool GpiInPorts::setFunction(int port, DWORD code)
{
    tagKXGPI_IN* r = find(port);
    if (!r)
        return false;
    // Who frees the parameter follows the function: a parameter the old
    // function owned is freed before the holder forgets it, and one the new
    // function takes over starts empty.
    const bool owned = inCarriesParameter(r->function);
    // From 5 to 6 both sides own, so the parameter and its label stay; only the scene number and
    // the trigger type return to 0.
    const bool owns = inCarriesParameter(code);
    if (owned && !owns)
        freePrmRecord(&r->prm);
    else if (!owned && owns)
        std::memset(static_cast<void*>(&r->prm), 0, sizeof r->prm);
    r->function = code;
    r->port = DWORD(port);
    r->sceneNo = 0;
    if (code == kInDirect)
        r->triggerType = 0;
    if (!owns) {
        std::memset(static_cast<void*>(&r->prm), 0, sizeof r->prm);
        removePrmData(port);
    }
    return true;
}

DWORD GpiInPorts::triggerTypeOf(int port) const
{
    const auto found = records.find(port);
    return found != records.end() ? found->second->record()->triggerType : 0;
}

bool GpiInPorts::setTriggerType(int port, DWORD type)
{
    tagKXGPI_IN* r = find(port);
    if (!r)
        return false;
    r->triggerType = type;
    return true;
}

bool GpiOutPorts::setFunction(int port, DWORD code)
{
    tagKXGPI_OUT* r = find(port);
    if (!r)
        return false;
    const bool owned = outCarriesParameter(DWORD(r->function));
    const bool owns = outCarriesParameter(code);
    if (owned && !owns) {
        freePrmRecord(&r->prm);
        // A threshold text was the old function's; a number stays.
        if (r->threshold.type == KXPrmType::Text)
            freePrmVal(&r->threshold);
    } else if (!owned && owns) {
        std::memset(static_cast<void*>(&r->prm), 0, sizeof r->prm);
        // A text was not owned until now, so it is zeroed without being freed; a number, such as a
        // new port's Int16 zero, carries over.
        if (r->threshold.type == KXPrmType::Text)
            std::memset(static_cast<void*>(&r->threshold), 0, sizeof r->threshold);
    }
    r->function = code;
    r->port = DWORD(port);
    r->sceneNo = 0;
    // An amplifier number stored earlier is lost here, so setAmplifier has to come after this
    // call.
    if (code != kOutNoAssign) {
        removeAmpNumber(port);
        removePrmData(port);
    }
    if (code == kOutAlert)
        r->outputType = 0;
    if (!owns) {
        std::memset(static_cast<void*>(&r->prm), 0, sizeof r->prm);
        removePrmData(port);
    }
    return true;
}

LONG GpiOutPorts::outputTypeOf(int port) const
{
    const auto found = records.find(port);
    return found != records.end() ? found->second->record()->outputType : 0;
}

bool GpiOutPorts::setOutputType(int port, LONG type)
{
    tagKXGPI_OUT* r = find(port);
    if (!r)
        return false;
    r->outputType = type;
    // Set the type before the polarity: setPolarity does not look at the type, and a later change
    // to type 1 clears what it stored.
    if (type == 0 || type == 1)
        r->polarity = 0;
    return true;
}

bool GpiOutPorts::setPolarity(int port, LONG polarity)
{
    tagKXGPI_OUT* r = find(port);
    if (!r)
        return false;
    r->polarity = polarity;
    return true;
}

bool GpiOutPorts::setThreshold(int port, const KXPRM_VAL& value)
{
    tagKXGPI_OUT* r = find(port);
    // Under Alert a text is refused and the old threshold stays; under 4 or 5 it is copied.
    return r && storeGpiValue(r->threshold, value, gpiOwnsParameter(*r));
}

GpiOutPorts::GpiOutPorts(int portCount) : GpiPortTable(portCount)
{
    for (int port = 0; port < portCount; ++port) {
        tagKXGPI_OUT record{};
        record.port = DWORD(port);
        record.function = kOutAlert;
        record.threshold.type = KXPrmType::Int16;
        insertRecord(port, record);
    }
}
