#pragma once
// The scheduler window against the whole document in this process: a device
// model whose description allows three events and four exceptions and whose
// UI description names the power switch, amplifier control devices and
// plain devices of the current area, and the targets' schedule files in the
// document's setup folder.

#include "AppDocTestSupport.h"
#include "EventSchedulerDlg.h"
#include "KXRecords.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace SchedModels {
// evtmax 3, evtexceptionmax 4, with the power switch.
inline const QString amp = QStringLiteral("SchedAmp");
// The amplifier control device.
inline const QString control = QStringLiteral("WOP3");
// A "Dev" element without limits.
inline const QString bare = QStringLiteral("SchedBare");
} // namespace SchedModels

// One event with its exceptions, for the fixture's files and the event
// dialog's answers.
struct SchedEvent {
    QString name;
    LONG operation = 1;
    LONG enabled = 1;
    std::vector<tagKXEX_EVT> exceptions; // makes the event repeat yearly
};

class SchedulerFixture : public AppDocFixture {
protected:
    void SetUp() override;

    // A device of the model without amplifiers in area 1.
    void addPlainDevice(int n, const QString& label, const QString& model = SchedModels::amp);
    // An amplifier control device in area 1 (the document gives it the
    // amplifier record that stands for itself) with the given amplifiers
    // (ampId(n) each), numbered from 2.
    void addControlDevice(int n, const QString& label, const std::vector<int>& amps);
    // The power switch of the target, so that its file can be written.
    void allowSwitch(const QString& pathKey);

    // A window initialised on the document; the test owns it. Each event
    // dialog it opens takes the next of answers as its name and is closed
    // with OK, or with Cancel for an empty answer.
    std::unique_ptr<EventSchedulerDlg> openWindow();

    // The target's schedule file (pathKey "<device>/<amplifier>").
    [[nodiscard]] QString filePath(const QString& pathKey) const;
    [[nodiscard]] QByteArray fileBytes(const QString& pathKey) const;
    // The file's events by name, in file order; "<missing>" when it cannot be read.
    [[nodiscard]] QStringList fileEvents(const QString& pathKey) const;
    void writeEvents(const QString& pathKey, const std::vector<SchedEvent>& events);

    // A column's texts as the list shows them, top to bottom.
    static QStringList column(const EventSchedulerDlg& window, int column);
    static QTreeWidgetItem* row(const EventSchedulerDlg& window, int index);
    // The amplifier or device key of a target.
    static QString ampKey(int device, int amp) { return deviceId(device) + QLatin1Char('/') + ampId(amp); }
    static QString deviceKey(int device);

    QString setupFolder;
    QStringList answers;
};
