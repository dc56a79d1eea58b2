#pragma once
// Screening of device lists for firmware this release does not support, before
// a dialog offers the devices for an operation that talks to them. A device is
// incompatible only when it is online (status 1 to 3) and the Translator
// reports a firmware version that the version descriptions refuse for its
// model; incompatible devices are left out and, on request, listed in
// ErrorVersionDlg. GUI thread; the version command is a synchronous call into
// the Translator.

#include "KXInfo.h"
#include "KXInterfaces.h"

#include <memory>
#include <vector>

class QWidget;

// Owning list of device copies.
using KXDevInfoList = std::vector<std::unique_ptr<KXDevInfo>>;

// Reads the device list at path and hands back, in target, deep copies of the
// devices that may be used. A failing interface query or Translator lookup
// gives its HRESULT, an unreadable list E_FAIL; target is then untouched, as
// it is when no device may be used. report: show the incompatible ones.
HRESULT getDeviceList(QWidget* parent, IUnknown* document, const QString& path, tagKXDEVS& target, bool report);
// Whether one device may be used: offline, or online with a supported
// version. False on every failure, a failed version command included.
bool checkDeviceVersion(QWidget* parent, IUnknown* document, const tagKXDEV& device, bool report);
// Sorts copies of the devices into the two lists, in array order; a device
// whose version cannot be read counts as compatible. False, lists untouched,
// without a Translator.
bool splitDevicesByVersion(IKXEventList* list, IKXTrans* translator, const tagKXDEVS& devices,
                           KXDevInfoList& compatible, KXDevInfoList& incompatible);
// Status 1, 2 or 3 at "<device>/<null GUID>", read in a transaction of its own.
bool isDeviceOnline(IKXEventList* list, const QString& deviceGuidText);
// The same for an amplifier of a device, at "<device>/<amplifier>" (the null
// GUID text for the device itself).
bool isDeviceOnline(IKXEventList* list, const QString& deviceGuidText, const QString& ampGuidText);
// Shows ErrorVersionDlg modally for a non-empty list.
void showIncompatibleDevices(QWidget* parent, IUnknown* document, const KXDevInfoList& devices);
// Deep copies of the listed records into target; an empty list leaves target
// untouched, a failed allocation leaves it without an array.
void devListToArray(const KXDevInfoList& devices, tagKXDEVS& target);
// The firmware version the Translator reports for the device; false when the
// command fails.
bool readFirmwareVersion(IKXTrans* translator, const QString& deviceGuidText, QString& version);
