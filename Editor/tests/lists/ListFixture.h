#pragma once
// The list fixture: the component database "ListFixture" that the editor's
// and the widgets' tests author (ListFixture.txt), the device models built on
// it (Devices/: "RLQ-Lists", "Lists", "Assign-Lists") and the project steps
// their cases take on a real document: areas and devices, the access words the
// access management writes and the withheld parameters the master select
// marks.
//
// Element indexes below count from 0 in the order of ListFixture.txt, as the
// parameter lists and the element labels of the descriptions count them; a
// parameter's address counts elements and parameters from 1.

#include "KXInterfaces.h"
#include "KXRecords.h"

#include <QString>

#include <functional>

namespace ListFixture {

// The database's two component types.
inline constexpr char kChannel[] = "Fixture Channel";
inline constexpr char kSpeaker[] = "Fixture Speaker";
// The form folder of its components: the database's name.
inline constexpr char kFormFolder[] = "ListFixture";

// The address of parameter `prm` (from 1) of element `elm` (from 1) at `x`, `y`.
[[nodiscard]] constexpr KXPRM_ID prmId(WORD cpt, WORD elm, WORD x, WORD y, WORD prm)
{
    return KXPRM_ID{cpt, elm, x, y, prm, 0, 0};
}

// Copies the fixture's device descriptions into `appDir`/Devices and registers
// the fixture database into the registry that TARNEL_REGISTRY names, beside
// whatever is registered there. False, with the reason in `error`, when a file
// cannot be copied or the registration fails.
[[nodiscard]] bool install(const QString& appDir, QString& error);

// Writes an empty form file at `path`, making its folders.
[[nodiscard]] bool writeForm(const QString& path);

} // namespace ListFixture

// Project steps on a document through its event list, each in a write
// transaction of its own. Does not own the list.
class ListProject {
public:
    explicit ListProject(IKXEventList* list) : m_list(list) {}

    [[nodiscard]] HRESULT addArea(const QString& id, const QString& name);
    // A device of `model` (a description of the Devices folder) in `area`.
    [[nodiscard]] HRESULT addDevice(const QString& id, const QString& area, const QString& label, const QString& model);
    // Sets the access word of one parameter of memory `mem` of the amplifier
    // at `ampPath`, as the access management writes the role words.
    [[nodiscard]] bool setAccessWord(const QString& ampPath, DWORD mem, const KXPRM_ID& id, DWORD word);
    // Marks one parameter not offered, as the master select withdraws one.
    [[nodiscard]] bool withhold(const QString& ampPath, DWORD mem, const KXPRM_ID& id);

private:
    HRESULT insert(const GUID& type, const QString& path, const void* record, std::size_t size);
    // write(memory path, parameter record holding `id`) in a write transaction.
    bool writeParameter(const QString& ampPath, DWORD mem, const KXPRM_ID& id,
                        const std::function<bool(tagKXSTR*, tagKXPRM*)>& write);

    IKXEventList* m_list;
};
