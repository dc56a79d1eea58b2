#include "TestDatabases.h"
#include "TestPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

const TestDatabase kTestDatabases[31] = {
    {"SpkProc", "{9B9A581E-0800-4936-B2CD-8E35D24C602F}", "Components", "SpkProc"},
    {"SetupRLQ", "{64E2DB55-3BFC-414E-AE15-CC0E9FC6551E}", "Components", "SetupUVO"},
    {"Oscillator", "{FD5E14AE-D832-47CE-8641-9E6054370340}", "Components", "Oscillator"},
    {"GRx", "{DFE35F0B-9740-460F-A3D0-9822E2585165}", "Components", "GRx"},
    {"GR6x", "{EA752CBD-C805-4E92-BD5F-0253EA667476}", "Components", "GR6x"},
    {"H9y", "{08F6E40C-F809-46C3-A84A-4E4ECF034896}", "Components", "H9y"},
    {"NZ40_VFF", "{46B11BC4-506B-465E-883B-359F0951D680}", "Cards", "NZ40-VFF"},
    {"LM5306Z", "{CD9E9D9D-8D4A-49C0-8E74-B1BBA9834152}", "Components", "LM5306Z"},
    {"NZ40_RU", "{657BF263-2A89-4AF1-82FB-228B251AFACA}", "Cards", "NZ40-RU"},
    {"RLQ", "{F68B990F-9F0E-40A9-8C40-7F5A6384D2AD}", "Components", "UVO"},
    {"LM7Z", "{DD6DA4E7-618B-4631-A7EA-82A7BFE3A1D8}", "Components", "LM7Z"},
    {"NZ9_TS", "{F10BC054-D1D2-46C9-BBF2-DD982C3B616C}", "Cards", "NZ9-TS"},
    {"NZ40_RB", "{CFEF00BC-317B-4BB3-95FA-92BE8606DF6F}", "Cards", "NZ40-RB"},
    {"NZ24_TS18", "{4F320FF9-A973-4FFB-9D90-4A9EBCB8427D}", "Cards", "NZ24-TS18"},
    {"LongDly", "{5C6E318A-58B0-4316-A2F4-5E95C7C6EC63}", "Components", "LongDly"},
    {"GRx_Status", "{C1EBC8BD-8EE6-4153-B4FC-D816D9A08BD9}", "Components", "GRx_Status"},
    {"QN", "{E1F322F3-AA85-4768-AED3-192748553E02}", "Components", "QN"},
    {"GR2x", "{9C175EF7-D6E5-447D-B625-4EFEB53B420E}", "Components", "GR2x"},
    {"NZ_Others", "{00C2BA5F-B6F4-451F-934F-7A03C6DB5B16}", "Cards", "Others"},
    {"XbarMix", "{31ECF9AA-D27F-48F0-8E75-08AD7B793DDD}", "Components", "XbarMix"},
    {"NZ40_PW", "{55CFA57A-20EE-41C1-A84D-552217386845}", "Cards", "NZ40-PW"},
    {"NZ24_RB18", "{61121563-D877-4526-AC09-8691ED9B0A22}", "Cards", "NZ24-RB18"},
    {"Hy_Status", "{E9EE0B0A-C701-4CC4-AE07-946859D0015B}", "Components", "Hy_Status"},
    {"NZ40_KL52", "{2E4DF831-4B4A-4D4B-B42C-E25C058A146F}", "Cards", "NZ40-KL52"},
    {"DigIO", "{721E8C3D-6DFF-4E15-89BA-FAC2BB43D3A2}", "Cards", "Dig-IO"},
    {"SrcSel", "{4C835719-76AF-498B-B7A6-36243A346579}", "Components", "SrcSel"},
    {"GRxIn", "{0515DB71-8969-462B-9531-286DC0D89CF4}", "Components", "GRxIn"},
    {"ChLabel", "{8900CC5A-3FDD-4279-B742-C2060CC27C23}", "Components", "ChLabel"},
    {"SetupDevGRx", "{EAA6DBE1-39FD-4D14-9D50-1D218A0B539A}", "Components", "SetupDevGRx"},
    {"RLQ_Status", "{491C3FD6-8943-43B0-8B67-F3B2C36FB724}", "Components", "RLQ_Status"},
    {"QN_Status", "{09FAF0D9-37A1-48DE-AAEA-ABD41540C7E9}", "Components", "QN_Status"},
};

QString testLibraryPath(const char* name)
{
    return QStringLiteral("%1/lib%2.so").arg(QString::fromUtf8(TARNEL_DATABASES_LIB_DIR), QLatin1String(name));
}

// Spawned rather than started through QProcess: Qt starts a child by a
// clone that shares the parent's memory, and ThreadSanitizer's clone hook then
// undoes its per-thread state in both processes, leaving this thread's
// interceptors switched off for good, so that every lock it takes later is
// missed and the ThreadSanitizer runs report races that are none.
int runProgram(const char* program, const QStringList& args)
{
    std::vector<QByteArray> texts{QByteArray(program)};
    for (const QString& arg : args)
        texts.push_back(arg.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// A file's identity for the registration cache: its path, size and
// modification time, so that a rebuilt library misses.
void addFileToKey(QCryptographicHash& key, const QString& path)
{
    struct stat st {};
    key.addData(QFile::encodeName(path));
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        const qint64 fields[] = {qint64(st.st_size), qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec)};
        key.addData(QByteArrayView(reinterpret_cast<const char*>(fields), sizeof fields));
    }
    key.addData(QByteArrayView("\0", 1));
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

// regsvr loads each library it registers, a child process of a fraction of
// a second of processor time under the sanitizers (five seconds for the
// thirty databases), which the tests paid again in every case that sets up
// its servers, over a thousand times a run. What a registration leaves in
// the registry depends only on the registry it started from, regsvr and the
// libraries, so one run per such start is kept in the build tree and later
// ones copy its result. Unregistering, and registering without a registry
// file of the test's own to copy into, run regsvr.
int runRegsvr(const QStringList& args)
{
    const QString registry = qEnvironmentVariable("TARNEL_REGISTRY");
    if (registry.isEmpty() || args.contains(QStringLiteral("/u")) || args.contains(QStringLiteral("-u")))
        return runProgram(TARNEL_DATABASES_REGSVR, args);
    QCryptographicHash key(QCryptographicHash::Sha256);
    addFileToKey(key, QString::fromUtf8(TARNEL_DATABASES_REGSVR));
    for (const QString& arg : args)
        addFileToKey(key, arg);
    QFile before(registry);
    if (before.open(QIODevice::ReadOnly))
        key.addData(before.readAll());
    else
        key.addData(QByteArrayView("no registry"));
    before.close();
    const QString cached = QString::fromUtf8(TARNEL_DATABASES_REGISTRY_CACHE) + QLatin1Char('/')
                           + QString::fromLatin1(key.result().toHex()) + QStringLiteral(".json");

    QFile hit(cached);
    if (hit.open(QIODevice::ReadOnly))
        return writeWhole(registry, hit.readAll()) ? 0 : -1;
    const int status = runProgram(TARNEL_DATABASES_REGSVR, args);
    if (status != 0)
        return status;
    QFile after(registry);
    if (after.open(QIODevice::ReadOnly) && QDir().mkpath(QString::fromUtf8(TARNEL_DATABASES_REGISTRY_CACHE)))
        writeWhole(cached, after.readAll()); // a cache that cannot be written only costs time
    return 0;
}

bool registerTestDatabases(const QStringList& servers)
{
    QStringList args{QStringLiteral("/s")};
    for (const QString& server : servers)
        args << testLibraryPath(server.toLatin1().constData());
    for (const TestDatabase& db : kTestDatabases)
        args << testLibraryPath(db.library);
    return runRegsvr(args) == 0;
}
