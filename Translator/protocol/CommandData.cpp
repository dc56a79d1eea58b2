/*
 * Defines CommandData's virtual destructor out of line, in one place.
 */
#include "CommandData.h"

CommandData::~CommandData() = default;
