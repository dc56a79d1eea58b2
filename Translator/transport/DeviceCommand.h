#pragma once

// The commands DeviceInterface::send writes, named after their class and
// sub-class; each is one row of the interface's command table. Cmd0000Udp
// goes over the shared UDP socket; Cmd0001 and Cmd0002 write the fixed
// command code whatever the index; CmdF005IfIdle is CmdF005, except that
// while frames of another record still wait it sends and registers nothing
// and answers true. Its own header, so that sequences name a command
// without the interface's.
enum class DeviceCommand {
    Cmd0000,
    Cmd0000Udp,
    Cmd0001,
    Cmd0002,
    Cmd0003,
    Cmd0004,
    Cmd0005,
    Cmd0006,
    Cmd0007,
    Cmd0100,
    Cmd0110,
    Cmd0111,
    Cmd0112,
    Cmd0118,
    Cmd0119,
    Cmd011A,
    Cmd0120,
    Cmd0200,
    Cmd0201,
    Cmd0202,
    Cmd0204,
    Cmd0300,
    CmdE020,
    CmdF001,
    CmdF004,
    CmdF005,
    CmdF005IfIdle,
    CmdF100,
};
