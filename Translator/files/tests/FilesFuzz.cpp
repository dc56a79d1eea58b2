// libFuzzer target: random bytes through the readers of the scene list file
// that devices send and of the alert data set files of the installation.
#include "AlertDataSetFile.h"
#include "SceneListFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<SceneListRecord> scenes;
    if (readSceneList(bytes.constData(), bytes.size(), scenes)) {
        volatile qsizetype sink = 0;
        for (const SceneListRecord& r : scenes)
            sink = sink + r.name.size() + r.file1.size() + r.file3.size() + r.digest1.size() + r.flag164;
        (void)sink;
    }
    AlertDataSetRecords alerts;
    if (parseAlertDataSet(bytes, alerts)) {
        volatile quint32 sink = 0;
        for (const auto& a : alerts)
            sink = sink + a->alertNo + a->kind + quint32(qstrnlen(a->text1, sizeof a->text1));
        (void)sink;
    }
    return 0;
}
