// The data files of the memories: which files each flag writes, their forms,
// the way back into the engine, the recall-safe file against the model's
// "safe", and data names that are no plain file names.

#include "CopyInFlight.h"
#include "CoreGuids.h"
#include "FolderFunctions.h"
#include "FileClockAhead.h"
#include "GuidLiteral.h"
#include "KXInfo.h"
#include "MemTestSupport.h"
#include "MemoryGuids.h"
#include "Mems.h"
#include "PrmValue.h"
#include "ScopedBuffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <FileSizeLimit.h>
#include <HeapInUse.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kFilesAmp =
    QStringLiteral("{11111111-2222-3333-4444-555555555555}/{66666666-7777-8888-9999-0000000000ff}");

class MemoryFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestServers(m_dir, true);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ASSERT_EQ(m_mems.createFromDesc("MemDesc", m_host.unknown(), kFilesAmp, false), S_OK);
        m_folder = m_mems.item("1")->folder();
    }
    void TearDown() override
    {
        m_mems.clearItems();
        CoUninitialize();
    }

    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    LONG attenuation()
    {
        KXPrmInfo prm;
        prm.record()->id = KXPRM_ID{1, 5, 0, 0, 1, 0, 0};
        EXPECT_EQ(m_mems.item("1")->Get(&DocGuid::Parameter, "", prm.record()), S_OK);
        const KXPRM_VAL& value = prm.record()->vals[kxPrmValueSlot];
        return value.type == KXPrmType::Int16 ? value.value.i16 : value.value.i32;
    }

    // The roles' word of the attenuation, as the access management writes it.
    DWORD roleWord()
    {
        KXPrmInfo prm;
        prm.record()->id = KXPRM_ID{1, 5, 0, 0, 1, 0, 0};
        prm.record()->select = 256;
        EXPECT_EQ(m_mems.item("1")->Get(&DocGuid::Parameter, "", prm.record()), S_OK);
        return prm.record()->flags & 0x3FF;
    }

    void setRoleWord(DWORD word)
    {
        KXPrmInfo prm;
        prm.record()->id = KXPRM_ID{1, 5, 0, 0, 1, 0, 0};
        prm.record()->select = 256;
        ASSERT_EQ(m_mems.item("1")->Get(&DocGuid::Parameter, "", prm.record()), S_OK);
        prm.record()->flags = word;
        prm.record()->select = 256;
        ASSERT_EQ(m_mems.item("1")->Set(&DocGuid::Parameter, "", prm.record(), nullptr), S_OK);
    }

    void setAttenuation(LONG value)
    {
        KXPrmInfo prm;
        prm.record()->id = KXPRM_ID{1, 5, 0, 0, 1, 0, 0};
        ASSERT_EQ(m_mems.item("1")->Get(&DocGuid::Parameter, "", prm.record()), S_OK);
        prm.record()->select = 16;
        setPrmValue(&prm.record()->vals[kxPrmValueSlot], value, QString());
        ASSERT_EQ(m_mems.item("1")->Set(&DocGuid::Parameter, "", prm.record(), nullptr), S_OK);
    }

    QTemporaryDir m_dir;
    MemHost m_host{m_dir.filePath("setup") + "/"};
    Mems m_mems;
    QString m_folder;
};

TEST_F(MemoryFiles, EachFlagWritesItsFilesAndReadingRestoresTheValues)
{
    ASSERT_FALSE(QFileInfo::exists(m_folder));
    setAttenuation(-18);
    ASSERT_EQ(m_mems.writeMemFiles(1, m_folder, "MemDesc"), S_OK);
    for (const char* mem : {"1", "10", "2"}) {
        SCOPED_TRACE(mem);
        const QByteArray stored = bytesOf(m_folder + "/" + mem + "/current");
        ScopedBuffer plain;
        DWORD length = DWORD(stored.size());
        BYTE* payload = nullptr;
        ASSERT_TRUE(plain.unscramble(stored.constData(), &length, &payload)) << "current is scrambled";
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(payload), 4), "TMEM");
        EXPECT_FALSE(QFileInfo::exists(m_folder + "/" + mem + "/ExBit"));
    }

    // Extra bits: 8 for the memories that hold roles (only 1), 4 for those
    // that raise alerts (none); plain engine bytes.
    ASSERT_EQ(m_mems.writeMemFiles(4, m_folder, "MemDesc"), S_OK);
    EXPECT_FALSE(QFileInfo::exists(m_folder + "/1/ExBit"));
    ASSERT_EQ(m_mems.writeMemFiles(8, m_folder, "MemDesc"), S_OK);
    EXPECT_TRUE(bytesOf(m_folder + "/1/ExBit").startsWith("TMEM"));
    EXPECT_FALSE(QFileInfo::exists(m_folder + "/2/ExBit"));
    EXPECT_FALSE(QFileInfo::exists(m_folder + "/10/ExBit"));

    // Reading passes over what is missing or damaged.
    setAttenuation(-3);
    ASSERT_TRUE(QFile::remove(m_folder + "/2/current"));
    writeFile(m_folder + "/10/current", "damaged");
    EXPECT_EQ(m_mems.readMemFiles(1 | 8, "MemDesc"), S_OK);
    EXPECT_EQ(attenuation(), -18);
}

// The rights set after a scene was stored, or after the devices were last
// sent the project's state, survive that scene's recall and the reload of a
// device's current file; the project's own file brings its rights back.
TEST_F(MemoryFiles, RightsSetSinceAFileWasWrittenSurviveItsRecallFromADeviceOrAScene)
{
    setRoleWord(0);
    setAttenuation(-18);
    ASSERT_EQ(m_mems.writeMemFiles(1, m_folder, "MemDesc"), S_OK);
    QMap<DWORD, QString> stored;
    ASSERT_EQ(m_mems.storeSceneFiles(kxGuid("{0D1E2F30-4152-6374-8596-A7B8C9DAEBFC}"), {}, stored, {QStringLiteral("1")}), S_OK);
    ASSERT_TRUE(stored.contains(1));
    const DWORD view = 1u << 4; // the second role views
    setRoleWord(view);
    setAttenuation(-3);

    ASSERT_EQ(m_mems.readMemFiles(1, "MemDesc", Mems::CurrentSource::Device), S_OK);
    EXPECT_EQ(attenuation(), -18) << "the device's values are taken";
    EXPECT_EQ(roleWord(), view);

    std::u16string name = stored.value(1).toStdU16String();
    const tagKXSCN_ITEM item{1, reinterpret_cast<LPWSTR>(name.data())};
    for (const DWORD sceneFlags : {0u, 0x80000000u}) {
        SCOPED_TRACE(sceneFlags);
        setAttenuation(-3);
        ASSERT_EQ(m_mems.recallSceneFile(sceneFlags, item), S_OK);
        // The attenuation is recall-safe here: only the plain recall takes it.
        EXPECT_EQ(attenuation(), sceneFlags ? -18 : -3);
        EXPECT_EQ(roleWord(), view);
    }

    ASSERT_EQ(m_mems.readMemFiles(1, "MemDesc"), S_OK);
    EXPECT_EQ(roleWord(), 0u) << "the project's own file holds the rights it was saved with";
}

// Reading leaves the files' access times alone: an open reads every file of
// a project whose status the working copy's links have just changed, which
// would otherwise have each read write its file's status.
TEST_F(MemoryFiles, ReadingLeavesTheAccessTimes)
{
    setAttenuation(-18);
    ASSERT_EQ(m_mems.writeMemFiles(1, m_folder, "MemDesc"), S_OK);
    const QByteArray file = QFile::encodeName(m_folder + "/1/current");
    const struct timespec times[2] = {{1000000000, 0}, {0, UTIME_OMIT}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.constData(), times, 0), 0);
    setAttenuation(-3);
    ASSERT_EQ(m_mems.readMemFiles(1, "MemDesc"), S_OK);
    EXPECT_EQ(attenuation(), -18);
    struct stat status {};
    ASSERT_EQ(::stat(file.constData(), &status), 0);
    EXPECT_EQ(status.st_atim.tv_sec, 1000000000);
}

TEST_F(MemoryFiles, AFileThatStillHoldsTheValuesIsKeptAndAChangedOneWrittenAgain)
{
    setAttenuation(-18);
    ASSERT_EQ(m_mems.writeMemFiles(1, m_folder, "MemDesc"), S_OK);
    const QString current = m_folder + "/1/current";
    const QByteArray written = bytesOf(current);
    // A file left alone for a few seconds is remembered as holding its values
    // by the next write that finds it so: these writes run an hour on.
    {
        const FileClockAhead ahead;
        for (int round = 0; round < 2; ++round) {
            const HRESULT result = m_mems.writeMemFiles(1, m_folder, "MemDesc");
            EXPECT_EQ(result, S_OK) << "round " << round;
            EXPECT_EQ(bytesOf(current), written) << "round " << round;
        }
    }

    // Damaged in place, size kept: written again.
    QByteArray damaged = written;
    damaged[damaged.size() / 2] = char(damaged.at(damaged.size() / 2) ^ 0x5A);
    writeFile(current, damaged);
    ASSERT_EQ(m_mems.writeMemFiles(1, m_folder, "MemDesc"), S_OK);
    EXPECT_NE(bytesOf(current), damaged);
    setAttenuation(-3);
    ASSERT_EQ(m_mems.readMemFiles(1, "MemDesc"), S_OK);
    EXPECT_EQ(attenuation(), -18);

    // New values: written.
    setAttenuation(-3);
    ASSERT_EQ(m_mems.writeMemFiles(1, m_folder, "MemDesc"), S_OK);
    setAttenuation(-9);
    ASSERT_EQ(m_mems.readMemFiles(1, "MemDesc"), S_OK);
    EXPECT_EQ(attenuation(), -3);
}

// A memory unchanged since a save found its file holding its values is not
// asked for them again: the file, changed behind the program's back in
// place with its time put back, stays as it is. Every way of changing the
// memory has the next save fetch and compare again, and so write the file.
// A save that finds a memory's file holding its values keeps that in mind
// for every memory of a project, thousands of them: a few such files cost a
// memory little room, not room for dozens.
TEST_F(MemoryFiles, WhatAMemoryKeepsOfTheFilesHoldingItsValuesTakesLittleRoom)
{
    const FileClockAhead ahead;
    const auto saveTwice = [](Mems& mems, const QString& folder) {
        for (int save = 0; save < 2; ++save)
            ASSERT_EQ(mems.writeMemFiles(1 | 8, folder, "MemDesc"), S_OK);
    };
    // What any save keeps once, whatever the memory, is kept by this one.
    ASSERT_NO_FATAL_FAILURE(saveTwice(m_mems, m_dir.filePath("first")));

    constexpr int kAmps = 8;
    std::vector<std::unique_ptr<Mems>> amps;
    int memories = 0;
    for (int n = 0; n < kAmps; ++n) {
        auto& mems = *amps.emplace_back(std::make_unique<Mems>());
        const QString amp = QStringLiteral("{11111111-2222-3333-4444-5555555555%1}/{66666666-7777-8888-9999-0000000000%1}")
                                .arg(n, 2, 10, QLatin1Char('0'));
        ASSERT_EQ(mems.createFromDesc("MemDesc", m_host.unknown(), amp, false), S_OK);
        memories += int(std::distance(mems.begin(), mems.end()));
        // The first write makes the files; the second finds them holding the
        // values and keeps that.
        ASSERT_EQ(mems.writeMemFiles(1 | 8, m_dir.filePath("amp%1").arg(n), "MemDesc"), S_OK);
    }
    ASSERT_GT(memories, 0);
    const std::size_t before = heapInUse();
    for (int n = 0; n < kAmps; ++n)
        ASSERT_EQ(amps[std::size_t(n)]->writeMemFiles(1 | 8, m_dir.filePath("amp%1").arg(n), "MemDesc"), S_OK);
    const std::size_t grown = heapInUse() > before ? heapInUse() - before : 0;
    EXPECT_LT(grown / std::size_t(memories), std::size_t(1024)) << grown << " bytes for " << memories << " memories";
    for (auto& mems : amps)
        mems->clearItems();
}

TEST_F(MemoryFiles, AnUnchangedMemoryIsNotFetchedAgainAndEveryChangeIsWritten)
{
    Mem& mem = *m_mems.item("1");
    // What the ways in read: a scene, the device's current values and the
    // recall-safe data, all from other values than the saved ones.
    setAttenuation(-3);
    ASSERT_EQ(m_mems.writeMemFiles(1 | 8, m_folder, "MemDesc"), S_OK);
    ASSERT_EQ(mem.writeRecallSafe(m_folder), S_OK);
    QMap<DWORD, QString> stored;
    ASSERT_EQ(mem.storeFile("scene", stored), S_OK);
    std::u16string sceneName = u"scene";
    const tagKXSCN_ITEM scene{1, reinterpret_cast<LPWSTR>(sceneName.data())};

    const struct {
        const char* name;
        std::function<void()> change; // empty: nothing changes
    } cases[] = {
        {"nothing", {}},
        {"a value written", [&] { setAttenuation(-9); }},
        {"a flag word written", [&] { setRoleWord(1u << 4); }},
        {"a scene recalled", [&] { ASSERT_EQ(m_mems.recallSceneFile(0x80000000u, scene), S_OK); }},
        {"the device's values read",
         [&] { ASSERT_EQ(m_mems.readMemFiles(1, "MemDesc", Mems::CurrentSource::Device), S_OK); }},
        {"the project's files read", [&] { ASSERT_EQ(m_mems.readMemFiles(1 | 8, "MemDesc"), S_OK); }},
        {"the recall-safe data read", [&] { ASSERT_EQ(mem.readRecallSafe(m_folder), S_OK); }},
        {"a component preset's name and mask stored",
         [&] {
             KXCptPresetInfo preset;
             preset.record()->number = 1;
             preset.record()->name = toWideString(QStringLiteral("Stored"));
             preset.record()->mask = 1;
             preset.record()->select = 3;
             ASSERT_EQ(mem.Set(&DocGuid::CptPreset, "", preset.record(), nullptr), S_OK);
         }},
    };
    const QString saved = m_dir.filePath("saved");
    const QString current = saved + "/1/current";
    const FileClockAhead ahead;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setRoleWord(0);
        setAttenuation(-18);
        // The first save writes the file or finds it holding the values; the
        // second finds it so while it is settled, and keeps that in mind.
        for (int save = 0; save < 2; ++save)
            ASSERT_EQ(m_mems.writeMemFiles(1, saved, "MemDesc"), S_OK);
        QByteArray damaged = bytesOf(current);
        ASSERT_GT(damaged.size(), 64);
        damaged[damaged.size() / 2] = char(damaged.at(damaged.size() / 2) ^ 0x5A);
        const QByteArray name = QFile::encodeName(current);
        struct stat before {};
        ASSERT_EQ(::stat(name.constData(), &before), 0);
        writeFile(current, damaged);
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);

        if (c.change)
            c.change();
        ASSERT_EQ(m_mems.writeMemFiles(1, saved, "MemDesc"), S_OK);
        if (c.change)
            EXPECT_TRUE(bytesOf(current) != damaged) << "fetched, compared and written";
        else
            EXPECT_TRUE(bytesOf(current) == damaged) << "neither fetched nor compared";
    }

    // A file replaced by another one, with the memory unchanged, is compared
    // again.
    ASSERT_EQ(m_mems.writeMemFiles(1, saved, "MemDesc"), S_OK);
    const QByteArray good = bytesOf(current);
    ASSERT_EQ(m_mems.writeMemFiles(1, saved, "MemDesc"), S_OK);
    ASSERT_TRUE(QFile::remove(current));
    writeFile(current, "replaced");
    ASSERT_EQ(m_mems.writeMemFiles(1, saved, "MemDesc"), S_OK);
    EXPECT_NE(bytesOf(current), QByteArray("replaced"));
    EXPECT_EQ(bytesOf(current).size(), good.size());
}

// An online synchronisation reads back every file it had the memories
// write; only a file that no longer holds what its memory wrote, or a memory
// changed since, has anything to load.
TEST_F(MemoryFiles, AFileReadBackIsLoadedWhenItIsNoLongerWhatTheMemoryWrote)
{
    const QString current = m_folder + "/1/current";
    setAttenuation(-18);
    ASSERT_EQ(m_mems.writeMemFiles(1, m_folder, "MemDesc"), S_OK);
    const QByteArray other = bytesOf(current);
    setAttenuation(-3);
    ASSERT_EQ(m_mems.writeMemFiles(1, m_folder, "MemDesc"), S_OK);
    const QByteArray written = bytesOf(current);
    ASSERT_EQ(other.size(), written.size());

    ASSERT_EQ(m_mems.readMemFiles(1, "MemDesc", Mems::CurrentSource::Device), S_OK);
    EXPECT_EQ(attenuation(), -3);
    ASSERT_EQ(m_mems.writeMemFiles(1, m_folder, "MemDesc"), S_OK);
    EXPECT_EQ(bytesOf(current), written) << "the memory still holds what its file holds";

    // A device's file put in its place, the memory as it was.
    ASSERT_TRUE(replaceWorkingFileContent(current, other));
    ASSERT_EQ(m_mems.readMemFiles(1, "MemDesc", Mems::CurrentSource::Device), S_OK);
    EXPECT_EQ(attenuation(), -18);

    // The same for a scene file.
    Mem& mem = *m_mems.item("1");
    QMap<DWORD, QString> stored;
    ASSERT_EQ(mem.storeFile("scene", stored), S_OK);
    ASSERT_TRUE(replaceWorkingFileContent(m_folder + "/1/scene", written));
    ASSERT_EQ(mem.recallFile("scene", 0), S_OK);
    EXPECT_EQ(attenuation(), -3);
}

// A settled file that a write found holding the memory's values is not
// read again while the memory and the file stay as they were: changed in
// place behind the program's back with its time put back, it is not loaded.
// A file replaced, a memory changed since, a file gone or a copy into the
// folder running all have it read.
TEST_F(MemoryFiles, ARecallOfAFileFoundHoldingTheValuesReadsNothingWhileBothStand)
{
    const QString current = m_folder + "/1/current";
    setAttenuation(-3);
    ASSERT_EQ(m_mems.writeMemFiles(1, m_folder, "MemDesc"), S_OK);
    const QByteArray other = bytesOf(current);
    const QByteArray name = QFile::encodeName(current);
    const auto putInPlace = [&](const QByteArray& bytes) {
        struct stat before {};
        ASSERT_EQ(::stat(name.constData(), &before), 0);
        writeFile(current, bytes);
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
    };

    const struct {
        const char* name;
        std::function<void()> change; // empty: nothing but the bytes in place
        bool copyRunning;
        LONG recalled;
    } cases[] = {
        {"nothing", {}, false, -18},
        {"the file replaced", [&] { ASSERT_TRUE(replaceWorkingFileContent(current, other)); }, false, -3},
        {"the memory changed", [&] { setAttenuation(-9); }, false, -3},
        {"a copy into the folder running", {}, true, -3},
    };
    const FileClockAhead ahead;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setAttenuation(-18);
        // Written, then found holding the values while settled.
        for (int save = 0; save < 2; ++save)
            ASSERT_EQ(m_mems.writeMemFiles(1, m_folder, "MemDesc"), S_OK);
        ASSERT_EQ(bytesOf(current).size(), other.size());
        putInPlace(other);
        if (c.change)
            c.change();
        if (c.copyRunning) {
            const QString source = m_dir.filePath("source");
            ASSERT_TRUE(QDir().mkpath(source + "/1"));
            ASSERT_TRUE(QFile::copy(current, source + "/1/current"));
            std::promise<void> go;
            CopyInFlight copy(m_folder, source, [gate = go.get_future().share()] {
                gate.wait();
                return true;
            });
            ASSERT_EQ(m_mems.readMemFiles(1, "MemDesc", Mems::CurrentSource::Device), S_OK);
            go.set_value();
            EXPECT_TRUE(copy.finish());
            QDir(source).removeRecursively();
        } else {
            ASSERT_EQ(m_mems.readMemFiles(1, "MemDesc", Mems::CurrentSource::Device), S_OK);
        }
        EXPECT_EQ(attenuation(), c.recalled);
    }

    // Gone: told so, and the memory keeps its values.
    setAttenuation(-18);
    for (int save = 0; save < 2; ++save)
        ASSERT_EQ(m_mems.writeMemFiles(1, m_folder, "MemDesc"), S_OK);
    ASSERT_TRUE(QFile::remove(current));
    bool absent = false;
    EXPECT_EQ(m_mems.item("1")->recallFile("current", 0, &absent), E_FAIL);
    EXPECT_TRUE(absent);
    EXPECT_EQ(attenuation(), -18);
}

TEST_F(MemoryFiles, AWriteThatFailsKeepsTheOldFileAndSaysSo)
{
    setAttenuation(-18);
    ASSERT_EQ(m_mems.writeMemFiles(1, m_folder, "MemDesc"), S_OK);
    const QString current = m_folder + "/1/current";
    const QByteArray before = bytesOf(current);
    ASSERT_GT(before.size(), 64);
    setAttenuation(-3);

    // A file-size limit fails every write past its first bytes, as a full
    // disk would; set in a child, so that this process keeps writing.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            const HRESULT hr = withFileSizeLimit(64, [&] { return m_mems.item("1")->writeCurrent(m_folder); });
            std::fprintf(stderr, "write %s\n", hr == S_OK ? "succeeded" : "failed");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "write failed");

    EXPECT_EQ(bytesOf(current), before);
    EXPECT_EQ(QDir(m_folder + "/1").entryList(QDir::Files | QDir::Hidden), QStringList{"current"});
    ASSERT_EQ(m_mems.readMemFiles(1, "MemDesc"), S_OK);
    EXPECT_EQ(attenuation(), -18);
}

// Whether a memory has met its files and its folder only decides what a
// write tries first (to make them, or to look at what is there): whatever
// stands where they go, a new memory's write ends with its values, leaves a
// file that holds them already alone, and says so when the file cannot be
// written.
TEST_F(MemoryFiles, WhateverStandsWhereANewMemorysFileGoesItsWriteEndsWithItsValues)
{
    const auto payloadOf = [](const QByteArray& stored) {
        ScopedBuffer plain;
        DWORD length = DWORD(stored.size());
        BYTE* payload = nullptr;
        return plain.unscramble(stored.constData(), &length, &payload)
                   ? QByteArray(reinterpret_cast<const char*>(payload), qsizetype(length))
                   : QByteArray();
    };
    setAttenuation(-3);
    ASSERT_EQ(m_mems.item("1")->writeCurrent(m_dir.filePath("other")), S_OK);
    const QByteArray other = bytesOf(m_dir.filePath("other/1/current"));
    m_mems.clearItems();
    const QString saved = m_dir.filePath("saved-current");
    writeFile(saved, other);
    const QString file = m_folder + "/1/current";
    QByteArray same;

    enum class Ends { WithItsValues, LeftAlone, Failed };
    const struct {
        const char* name;
        std::function<void(Mem&)> before; // empty: nothing there
        Ends ends;
    } cases[] = {
        {"no folder", {}, Ends::WithItsValues},
        {"its folder without it", [&](Mem&) { ASSERT_TRUE(QDir().mkpath(m_folder + "/1")); }, Ends::WithItsValues},
        {"a file holding its values",
         [&](Mem&) {
             ASSERT_TRUE(QDir().mkpath(m_folder + "/1"));
             writeFile(file, same);
         },
         Ends::LeftAlone},
        {"a file holding other values",
         [&](Mem&) {
             ASSERT_TRUE(QDir().mkpath(m_folder + "/1"));
             writeFile(file, other);
         },
         Ends::WithItsValues},
        {"a link to a saved file",
         [&](Mem&) {
             ASSERT_TRUE(QDir().mkpath(m_folder + "/1"));
             ASSERT_EQ(::link(QFile::encodeName(saved).constData(), QFile::encodeName(file).constData()), 0);
         },
         Ends::WithItsValues},
        {"the file met, then removed",
         [&](Mem& mem) {
             ASSERT_EQ(mem.writeCurrent(m_folder), S_OK);
             ASSERT_TRUE(QFile::remove(file));
         },
         Ends::WithItsValues},
        {"a file in place of its folder",
         [&](Mem&) {
             ASSERT_TRUE(QDir().mkpath(m_folder));
             writeFile(m_folder + "/1", "file");
         },
         Ends::Failed},
        {"a file in place of the data folder", [&](Mem&) { writeFile(m_folder, "file"); }, Ends::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_folder);
        QDir(m_folder).removeRecursively();
        Mems fresh;
        ASSERT_EQ(fresh.createFromDesc("MemDesc", m_host.unknown(), kFilesAmp, false), S_OK);
        Mem& mem = *fresh.item("1");
        ASSERT_EQ(mem.folder(), m_folder);
        const QString reference = m_dir.filePath("reference");
        QDir(reference).removeRecursively();
        ASSERT_EQ(mem.writeCurrent(reference), S_OK);
        same = bytesOf(reference + "/1/current");
        const QByteArray values = payloadOf(same);
        ASSERT_FALSE(values.isEmpty());
        ASSERT_NE(payloadOf(other), values);
        if (c.before)
            c.before(mem);
        struct stat before {};
        const bool there = ::stat(QFile::encodeName(file).constData(), &before) == 0;

        const HRESULT hr = mem.writeCurrent(m_folder);
        if (c.ends == Ends::Failed) {
            EXPECT_EQ(hr, E_FAIL);
            EXPECT_FALSE(QFileInfo(file).isFile());
            continue;
        }
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(payloadOf(bytesOf(file)), values);
        EXPECT_EQ(QDir(m_folder + "/1").entryList(QDir::Files | QDir::Hidden), QStringList{"current"});
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
        if (c.ends == Ends::LeftAlone) {
            ASSERT_TRUE(there);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(bytesOf(file), same);
        }
    }
    EXPECT_EQ(bytesOf(saved), other) << "a saved file linked in is never written through";
}

TEST_F(MemoryFiles, TheMemorysOwnRecallSafeFileWinsOverTheModelsSafeFile)
{
    Mem& mem = *m_mems.item("1");
    ASSERT_EQ(mem.writeRecallSafe(m_folder), S_OK);
    const QString recallSafe = m_folder + "/1/recallsafe";
    const QString safe = m_folder + "/1/safe";
    const QByteArray good = bytesOf(recallSafe);
    ASSERT_TRUE(good.startsWith("TMEM"));
    const QByteArray bad("not engine data");

    const struct {
        const char* name;
        const QByteArray* recallSafe; // null: no file
        const QByteArray* safe;
        bool succeeds;
    } cases[] = {
        {"neither file", nullptr, nullptr, true},
        {"only the model's file", nullptr, &good, true},
        {"only the model's file, damaged", nullptr, &bad, false},
        {"both, the memory's read", &good, &bad, true},
        {"both, the memory's damaged", &bad, &good, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(recallSafe);
        QFile::remove(safe);
        if (c.recallSafe)
            writeFile(recallSafe, *c.recallSafe);
        if (c.safe)
            writeFile(safe, *c.safe);
        EXPECT_EQ(SUCCEEDED(m_mems.readRecallSafe(m_folder, {"1"})), c.succeeds);
        // An open's reads, which keep what they read, answer alike.
        const Mem::RecallSafeReads reads(m_folder);
        EXPECT_EQ(SUCCEEDED(m_mems.readRecallSafe(m_folder, {"1"})), c.succeeds) << "kept";
    }
}

// An open reads each recall-safe file to check it and again to load it: the
// second read of a folder takes what the first read there, as long as the
// scope stands, whatever happened to the file since.
TEST_F(MemoryFiles, WhileRecallSafeReadsStandAFolderIsReadOnce)
{
    Mem& mem = *m_mems.item("1");
    ASSERT_EQ(mem.writeRecallSafe(m_folder), S_OK);
    const QString recallSafe = m_folder + "/1/recallsafe";
    {
        const Mem::RecallSafeReads reads(m_folder);
        ASSERT_EQ(mem.readRecallSafe(m_folder), S_OK);
        writeFile(recallSafe, "not engine data");
        EXPECT_EQ(mem.readRecallSafe(m_folder), S_OK);
        {
            const Mem::RecallSafeReads nested(m_folder + "/elsewhere");
            EXPECT_EQ(mem.readRecallSafe(m_folder), S_OK);
        }
        EXPECT_EQ(mem.readRecallSafe(m_folder), S_OK);
        // A folder without a file is remembered as one.
        const QString other = m_folder + "/other";
        ASSERT_TRUE(QDir().mkpath(other + "/1"));
        EXPECT_EQ(mem.readRecallSafe(other), S_OK);
        writeFile(other + "/1/recallsafe", "not engine data");
        EXPECT_EQ(mem.readRecallSafe(other), S_OK);
        // Nothing outside the saved folder is kept.
        const QString outside = QFileInfo(m_folder).path() + "/outside";
        ASSERT_TRUE(QDir().mkpath(outside + "/1"));
        writeFile(outside + "/1/recallsafe", "not engine data");
        EXPECT_TRUE(FAILED(mem.readRecallSafe(outside)));
        ASSERT_EQ(mem.writeRecallSafe(outside), S_OK);
        EXPECT_EQ(mem.readRecallSafe(outside), S_OK);
    }
    EXPECT_TRUE(FAILED(mem.readRecallSafe(m_folder)));
}

TEST_F(MemoryFiles, WhileACopyIntoTheSetupFolderRunsTheFilesAreReadFromItsSource)
{
    setAttenuation(-18);
    ASSERT_EQ(m_mems.writeMemFiles(1, m_folder, "MemDesc"), S_OK);
    ASSERT_EQ(m_mems.item("1")->writeRecallSafe(m_folder), S_OK);
    const QString setup = m_dir.filePath("setup");
    const QString saved = m_dir.filePath("saved");
    ASSERT_TRUE(QDir().rename(setup, saved));
    ASSERT_TRUE(QDir().mkdir(setup));
    setAttenuation(-3);

    std::promise<void> go;
    CopyInFlight copy(setup, saved, [gate = go.get_future().share()] {
        gate.wait();
        return true;
    });
    // The setup folder is empty: every file comes from the copy's source.
    EXPECT_EQ(m_mems.readMemFiles(1, "MemDesc"), S_OK);
    EXPECT_EQ(attenuation(), -18);
    EXPECT_EQ(Mem::recallSafeFile(m_folder + "/1"), m_folder + "/1/recallsafe");
    go.set_value();
    EXPECT_TRUE(copy.finish());
    EXPECT_TRUE(Mem::recallSafeFile(m_folder + "/1").isEmpty());
}

TEST_F(MemoryFiles, ADataNameThatIsNoPlainFileNameIsRefused)
{
    Mem& mem = *m_mems.item("1");
    for (const char* name : {"../escape", "a/b", "..\\b", "", ".", "/abs"}) {
        SCOPED_TRACE(name);
        QMap<DWORD, QString> names;
        EXPECT_EQ(mem.storeFile(name, names), E_FAIL);
        EXPECT_TRUE(names.isEmpty());
        EXPECT_EQ(mem.recallFile(name, 1), E_FAIL);
        EXPECT_EQ(mem.removeFile(name), E_FAIL);
    }
    EXPECT_FALSE(QFileInfo::exists(m_folder + "/escape"));
    EXPECT_FALSE(QFileInfo::exists(m_folder + "/1/a"));
    QMap<DWORD, QString> names;
    ASSERT_EQ(mem.storeFile("plain", names), S_OK);
    EXPECT_EQ(names.value(1), "plain");
    EXPECT_EQ(mem.recallFile("plain", 1), S_OK);
    EXPECT_EQ(mem.removeFile("plain"), S_OK);
    EXPECT_EQ(mem.removeFile("plain"), E_FAIL);
}

} // namespace
