// Pasting into an amplifier of another model: each memory's copied settings
// are loaded into a memory model object of the source model and carried,
// component by component, into one of the target model that holds the
// target's own settings; the result becomes the target's "current" file.

#include "CopyCtrManager.h"

#include "CopyBuffer.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "KXMemEngine.h"
#include "MemoryFileNames.h"
#include "ReleaseInterface.h"
#include "SharedGuids.h"

#include <cstring>

using namespace copybuffer;

namespace {

// A component preset asked of a memory model object: name, mask and values.
constexpr DWORD wholePreset = 7;
// Every instance of an element.
constexpr WORD allInstances = 0xFFFF;

} // namespace

// Gives the object for one memory of a model, or null when the document refuses. The caller
// releases it.
IKXMemEngine* CCopyCtrManager::memoryModelObject(const QString& model, const QString& memory)
{
    // The document leaves the pointer alone for a memory the model lacks.
    IKXMemEngine* object = nullptr;
    KXStrInfo path(appendPath(model, memory));
    if (FAILED(clientServices->Get(&DocGuid::DeviceDescription, path.record(), int(sizeof object), &object)))
        return nullptr;
    return object;
}

// Converts one memory at a time and stops at the first failure. Memories converted before that
// keep their new "current" files; nothing is rolled back.
bool CCopyCtrManager::convertPaste(const QString& sourceModel, const QString& targetModel, const QString& targetPath,
                                   const QStringList& memories)
{
    if (!clientServices || sourceModel.isEmpty() || targetModel.isEmpty() || bufferPath.isEmpty())
        return false;
    for (const QString& memory : memories) {
        IKXMemEngine* source = memoryModelObject(sourceModel, memory);
        // The target object is asked for only when there is a source object; a null in either
        // makes `ok` false without calling convertMemory().
        IKXMemEngine* target = source ? memoryModelObject(targetModel, memory) : nullptr;
        const bool ok = target && convertMemory(source, target, targetPath, memory);
        // Both objects are released before `ok` is looked at, so the failing turn of the loop
        // gives them back too.
        releaseInterface(&source);
        releaseInterface(&target);
        if (!ok)
            return false;
    }
    return true;
}

// Reads the copied settings from the buffer and takes them through both model objects to the
// target's file.
bool CCopyCtrManager::convertMemory(IKXMemEngine* source, IKXMemEngine* target, const QString& targetPath,
                                    const QString& memory)
{
    KXPresetInfo copied;
    if (!readDataFile(appendPath(appendPath(bufferPath, memory), QLatin1String(kxMemCurrentFileName)),
                      *copied.record()))
        return false;
    // The order matters: the target must hold its own settings before the components are laid over
    // them, and the file is written last. As && stops at the first failure, a memory that fails
    // part way never reaches storeConvertedPreset() and its file stays as it was.
    return SUCCEEDED(source->set(&DocGuid::SceneRecall, copied.record()))
           && loadTargetMemory(target, targetPath, memory) && convertComponents(source, target)
           && copyPresetBlock(source, target) && storeConvertedPreset(target, targetPath, memory);
}

// Fills the target object with the target's own "current" file, so whatever the source does not
// bring keeps the target's value, then removes its links.
bool CCopyCtrManager::loadTargetMemory(IKXMemEngine* target, const QString& targetPath, const QString& memory)
{
    if (!eventList || devicesRoot.isEmpty())
        return false;
    const QString folder = dataFolder(targetPath);
    KXPresetInfo own;
    if (folder.isEmpty()
        || !readDataFile(appendPath(appendPath(folder, memory), QLatin1String(kxMemCurrentFileName)), *own.record()))
        return false;
    if (FAILED(target->set(&DocGuid::SceneRecall, own.record())))
        return false;
    // The target's links go: the converted settings bring their own.
    KXRecordArea input{};
    KXLinkData links;
    if (FAILED(target->getList(&DocGuid::EngineLinks, input.bytes, links.list())))
        return false;
    // Walks the list fetched above, which is not asked for again after a removal. One link that
    // cannot be removed fails the whole memory.
    for (ULONG i = 0; i < links.count(); ++i) {
        KXLinkInfo link(links.items()[i]);
        KXRecordArea output{};
        if (FAILED(target->remove(&DocGuid::Link, link.record(), output.bytes)))
            return false;
    }
    return true;
}

// Pairs the components of the two models by number, not by their place in the list. Source
// component 7 goes to the target's 7 wherever that stands; with equal names the whole preset is
// carried over, with different names only its elements. A number the target lacks fails the
// conversion, while components only the target has are left alone.
bool CCopyCtrManager::convertComponents(IKXMemEngine* source, IKXMemEngine* target)
{
    if (!source || !target)
        return false;
    KXRecordArea sourceInput{};
    KXRecordArea targetInput{};
    KXCptData sourceComponents;
    KXCptData targetComponents;
    if (FAILED(source->getList(&KXMEM_COMPONENTS, sourceInput.bytes, sourceComponents.list()))
        || FAILED(target->getList(&KXMEM_COMPONENTS, targetInput.bytes, targetComponents.list())))
        return false;
    for (ULONG i = 0; i < sourceComponents.count(); ++i) {
        const tagKXCPT& from = sourceComponents.items()[i];
        const tagKXCPT* to = nullptr;
        for (ULONG j = 0; j < targetComponents.count() && !to; ++j) {
            if (targetComponents.items()[j].number == from.number)
                to = &targetComponents.items()[j];
        }
        if (!to)
            return false;
        // The same number under another name is taken as a different component, whose preset is
        // not set as a whole.
        if (wideToString(from.name) != wideToString(to->name)) {
            if (!convertElements(source, target, from))
                return false;
            continue;
        }
        // One record serves both calls: the source fills it and the target takes it as it is.
        KXCptPresetInfo preset;
        preset.record()->number = from.number;
        preset.record()->select = wholePreset;
        if (FAILED(source->get(&DocGuid::CptPreset, preset.record()))
            || FAILED(target->set(&DocGuid::CptPreset, preset.record())))
            return false;
    }
    return true;
}

// Carries a component over element by element. The list comes from the source alone, so an element
// the target does not accept ends the conversion with false.
bool CCopyCtrManager::convertElements(IKXMemEngine* source, IKXMemEngine* target, const tagKXCPT& component)
{
    if (!source || !target)
        return false;
    KXRecordArea input{};
    // The request is the component record at the start of an otherwise zeroed area.
    std::memcpy(input.bytes, &component, sizeof component);
    KXElmData elements;
    if (FAILED(source->getList(&DocGuid::Element, input.bytes, elements.list())))
        return false;
    for (ULONG i = 0; i < elements.count(); ++i) {
        KXElmPresetInfo preset;
        // `mem` receives the component's number here, not the memory's. With x and y at
        // allInstances, one get and one set carry all instances of the element.
        preset.record()->mem = component.number;
        preset.record()->elm = elements.items()[i].elm;
        preset.record()->x = allInstances;
        preset.record()->y = allInstances;
        if (FAILED(source->get(&DocGuid::ElmPreset, preset.record()))
            || FAILED(target->set(&DocGuid::ElmPreset, preset.record())))
            return false;
    }
    return true;
}

// Carries the preset header, which the component loop does not touch, from source to target.
bool CCopyCtrManager::copyPresetBlock(IKXMemEngine* source, IKXMemEngine* target)
{
    KXPresetInfo block;
    return SUCCEEDED(source->get(&DocGuid::PresetHeader, block.record()))
           && SUCCEEDED(target->set(&DocGuid::PresetHeader, block.record()));
}

// Takes the finished settings out of the target object and writes them, scrambled, as the memory's
// "current" file. The document is not told here: executePaste() sends its request once all
// memories are done.
bool CCopyCtrManager::storeConvertedPreset(IKXMemEngine* target, const QString& targetPath, const QString& memory)
{
    if (!target || !eventList || devicesRoot.isEmpty())
        return false;
    KXPresetInfo converted;
    if (FAILED(target->get(&DocGuid::SceneStore, converted.record())))
        return false;
    const QString folder = dataFolder(targetPath);
    if (folder.isEmpty())
        return false;
    const QString memoryFolder = appendPath(folder, memory);
    // The memory's folder must exist before the file can be written into it.
    makeDirPath(memoryFolder);
    return writeDataFile(appendPath(memoryFolder, QLatin1String(kxMemCurrentFileName)), *converted.record());
}
