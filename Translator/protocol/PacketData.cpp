#include "PacketData.h"

PacketData::~PacketData() = default;
