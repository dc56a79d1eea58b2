#pragma once
// The alert setup core against the whole document: one device of an authored
// model ("AlertAmp", alert group 1, alert memory 2 served by the status
// database) with one amplifier, alert list files written by the tests into
// the application's "Devices" folder, and the list they fill.

#include "AlertSetupCore.h"
#include "AppDocTestSupport.h"
#include "MyAlertCheckItem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTreeWidget>

#include <optional>

// The description of an amplifier model of the alert group and series whose
// "Amp Status" memory 2 (the status database's component) raises the alerts;
// its export extension is "ax" and the group, its GPI outputs as given.
QByteArray alertModelDescription(const char* model, const char* group, const char* series, int gpiOutputs);

// One entry of an alert list file.
struct AlertListEntry {
    quint32 id;
    QByteArray name;
    quint16 kind;
    quint16 type = 1;
    quint16 fault = 0;
    quint8 memory = 0;
    quint32 component = 0;
    QByteArray element;
    QByteArray parameter;
};

// The file's bytes: the two headers and the 148-byte records.
QByteArray alertListFile(const QList<AlertListEntry>& entries);
// Group 1 of these tests: kinds 0, 1 (an element the database has), 2 (one it
// has not), 5 and 6.
QList<AlertListEntry> groupOneEntries();

class AlertFixture : public AppDocFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    void writeList(const QString& group, const QByteArray& bytes);
    // Group 1 written and filled into the list.
    void fillGroupOne();
    // Closes the next modal box and keeps its text.
    void answerNextBox();

    QString ampKey;
    std::optional<AlertSetupCore> core;
    std::optional<QTreeWidget> tree;
    QStringList boxTexts;
};
