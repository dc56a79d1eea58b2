#pragma once
// A small stand-in for an editor window: it connects to a bound control by
// signature text, as the editor does, answers the control's queries with
// what the test sets, and records what the control reports.

#include "KXSignalTypes.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QWidget>

#include <functional>

class WidgetHost : public QObject {
    Q_OBJECT

public:
    struct Report {
        QString address;
        QStringList ids;
        KXPRM_VAL value;
        int status;
        int fixed;
    };
    struct RelativeReport {
        int linkID;
        KXPRM_VAL value;
        int parameterType;
        int eventStatus;
    };

    int editorType = 0;
    bool editMode = false;
    QString displayText;
    QList<Report> reports;
    QList<RelativeReport> relativeReports;
    int editorTypeQueries = 0;
    // The answers to operationType for the faders and for the knobs; -1
    // leaves the query unanswered.
    int operationAnswer = -1;
    int knobOperationAnswer = -1;
    // Formats values for valueToStr when set; else displayText answers.
    std::function<QString(const KXPRM_VAL&)> formatValue;
    // When set, every value report is sent back to its control as its new
    // value, with these flag words, as the editor does once the document
    // took the change.
    bool echo = false;
    unsigned echoFlags = 0;
    unsigned echoExFlags = 0;
    QList<QStringList> propertyReports;
    int prepareCount = 0;
    QList<QStringList> assignments;
    // The requests a button makes of its window, in order, as
    // "exitApp()", "online(true)", "openLinkEditor(AmpSgPr,sub)" and
    // "openPanel(name,-1,-1,-1)" and "setAll(Power,Mute=1)".
    QStringList requests;

    // Connects every signal the control has of the host contract; false when
    // one the control declares could not be connected.
    bool attach(QWidget* control);

    // The reported values read as 32-bit integers, and their press states.
    [[nodiscard]] QList<int> reportedValues() const;
    [[nodiscard]] QList<int> pressStates() const;

signals:
    // What the editor sends every control of a window.
    void setCurrentRoleID(DWORD role);
    void updateParam(int status);
    void setOnlineList(QStringList states);

public slots:
    void answerEditorType(int& type);
    void answerEditMode(bool& editMode);
    void answerValueText(QString namedAddress, KXPRM_VAL val, QString& text);
    void takeValue(QString namedAddress, QStringList idList, KXPRM_VAL val, int prmStatus, int fixedStatus);
    void takeOffset(int linkID, KXPRM_VAL val, int parameterType, int eventStatus);
    void answerOperationType(GUID key, int& type);
    void takeProperties(QStringList names);
    void takePrepare();
    void takeAssignment(QString component, QString parameter);
    void takeExit();
    void takeOnline(bool on);
    void takeLinkEditor(QString id, QString sub);
    void takePanel(QString name, int a, int b, int c);
    void takeTotal(QString names, QString value);
};
