/*
 * Answers support questions by model name through a map of VersionModel objects, built on demand,
 * owned as raw pointers and deleted with the map's owner.
 */
#include "VersionDesc.h"

#include "VersionModel.h"

VersionDesc::VersionDesc() = default;

VersionDesc::~VersionDesc()
{
    qDeleteAll(m_models);
}

bool VersionDesc::isSupported(const QString& modelName, const QString& firmwareVersion)
{
    if (modelName.isEmpty())
        return false;
    return modelFor(modelName)->isSupported(firmwareVersion);
}

VersionModel* VersionDesc::modelFor(const QString& modelName)
{
    auto it = m_models.find(modelName);
    // A model whose description failed to load is kept as well, so its file is not tried again.
    if (it == m_models.end())
        it = m_models.insert(modelName, new VersionModel(modelName));
    return it.value();
}
