/*
 * Defines the virtual destructor out of line, giving the vtable one home.
 */
#include "TimeOutCheckInfo.h"

TimeOutCheckInfo::~TimeOutCheckInfo() = default;
