#include "TreeModel.h"

CTreeModel::CTreeModel()
{
    loadDescriptions();
}

CTreeModel::~CTreeModel() = default;
