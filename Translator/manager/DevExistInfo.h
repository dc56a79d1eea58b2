#pragma once
#include <QString>

// The identity of one unit of a device as its identify reply gives it.
class DevExistInfo {
public:
    DevExistInfo() = default;
    DevExistInfo(const DevExistInfo&) = default;
    DevExistInfo& operator=(const DevExistInfo&) = default;
    virtual ~DevExistInfo() = default;

    QString mac;          // "MAC": six hexadecimal pairs joined by ":"
    QString ip;           // "IP": four hexadecimal numbers joined by "."
    QString model;        // "DNAME"
    QString label;        // "DLABEL"
    QString deviceId;     // "DEVID", decimal
    QString serial;       // "SERNO"
    QString version;      // "PVER" or "BVER"
    QString ampNo;        // "AMPNO", decimal; 0 or empty for the device itself
    QString ampName;      // "AMPNAME"
    QString ampLabel;     // "AMPLABEL"
    QString cardName;     // the value of the item whose name begins with "CNAME"
    quint16 cardSlot = 0; // the last two characters of that item's name
    QString rackGroup;    // "RACKGRP"
    QString dipSwitch;    // "DIPSW", decimal
    QString rotarySwitch; // "ROTSW"
};
