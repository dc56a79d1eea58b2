#pragma once
// The setup sequences that move whole files: a speaker-processor library or
// a unit's event schedule copied into the device, which is then told to take
// it up with a file-refresh request, and a library fetched from the device
// into a local file.
//
// Library files live on the device as "j:\LIBRARY\<B>\<A>\<name>", A and B
// being the second and third part of the request path and name the local
// file's name. These come from outside the Translator, so each must be one
// plain name: otherwise a request could write or read anywhere on the device.

#include "DevSeqSteps.h"

#include <QByteArray>
#include <QString>

// A file write and its refresh. States: 0 idle or finished, 1 file written
// and its reply awaited, 2 refresh sent. A start in any state begins again
// with the file write; an abort in any state posts the abort.
class DevSeqFileRefresh : public DevSeqSteps<DevSeqFileRefresh> {
public:
    struct Shape {
        int requestCode;
        GUID resultGuid;
        // The refresh request's file kind.
        quint16 fileKind;
        // The second word of every result record.
        quint32 progress;
    };

    DevSeqFileRefresh(DeviceManager* owner, const GUID& requestGuid, const Shape& shape);

    [[nodiscard]] int eventOf(int kind, int code) const;
    static const Table& table();

protected:
    struct File {
        QString devicePath;
        QByteArray bytes;
        // The device index the refresh names.
        quint8 unit = 0;
    };

    // Takes the file from the start data; false posts the failure with the
    // message, and nothing is sent.
    virtual bool prepare(DevSeqData* data, File& file, QString& message) = 0;

    [[nodiscard]] GUID resultGuid() const override;

private:
    friend class DevSeqSteps<DevSeqFileRefresh>;
    void start(DevSeqData* data);
    void written(DevSeqData* data);
    void refreshed(DevSeqData* data);
    void abort(DevSeqData* data);
    void post(quint32 result, const QString& message = {});

    const Shape& m_shape;
    quint8 m_unit = 0;
};

// Writes a local library file to the device and deletes the local copy once
// it has been read, whatever happens afterwards.
class DevSeqSetLibrary final : public DevSeqFileRefresh {
public:
    DevSeqSetLibrary(DeviceManager* owner, const GUID& requestGuid);

protected:
    bool prepare(DevSeqData* data, File& file, QString& message) override;
    [[nodiscard]] QString resultPath() const override;

private:
    QString m_folderA;
    QString m_folderB;
};

// Writes the schedule of the device or one of its amplifiers from the
// project's setup folder; the local file stays.
class DevSeqSetScheduler final : public DevSeqFileRefresh {
public:
    DevSeqSetScheduler(DeviceManager* owner, const GUID& requestGuid);

protected:
    bool prepare(DevSeqData* data, File& file, QString& message) override;

private:
    QString m_key;
};

// Reads a library file of the device into the local file (created with its
// folder, or emptied first). States: 0 idle or finished, 1 read sent.
class DevSeqGetLibrary final : public DevSeqSteps<DevSeqGetLibrary> {
public:
    using DevSeqSteps::DevSeqSteps;

    [[nodiscard]] static int eventOf(int kind, int code);
    [[nodiscard]] static const Table& table();

protected:
    [[nodiscard]] QString resultPath() const override;
    [[nodiscard]] GUID resultGuid() const override;

private:
    friend class DevSeqSteps<DevSeqGetLibrary>;
    void start(DevSeqData* data);
    void fileRead(DevSeqData* data);
    void abort(DevSeqData* data);
    void post(quint32 result, const QString& message = {});

    QString m_folderA;
    QString m_folderB;
    QString m_localPath;
};

namespace LibraryPath {

// True when name may stand as one part of a device path: ASCII letters,
// digits, "_" and "-", with blanks between them for a folder name and dots
// for a file name but never "..".
[[nodiscard]] bool plainName(const QString& name, bool fileName);

// "j:\LIBRARY\<b>\<a>\<file name of localPath>"; false, out untouched, when
// a part is not a plain name.
[[nodiscard]] bool devicePath(const QString& a, const QString& b, const QString& localPath, QString& out);

} // namespace LibraryPath
