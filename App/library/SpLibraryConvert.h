#pragma once
// Converts the DSP engine designer's speaker-processor libraries (".cel":
// one processor of 1 to 6 ways) into this program's component library files
// (".ce2": one way each). Every way of a source becomes one output, named
// after the source with the way's suffix ("A.cel" of two ways gives
// "A_H.ce2" and "A_L.ce2"; a one-way source gives "A.ce2").
//
// One object serves one run of convertFiles. It is a dialog that is never
// shown: it parents the questions and boxes of the run. Sources that cannot
// be read or are no speaker-processor library are reported and left out;
// an existing output is replaced only after the user agreed, and through a
// temporary file, so a failed write leaves the old file as it was.
//
// The modal steps (folder choice, overwrite question, boxes) are virtual so
// that tests can answer them. GUI thread.

#include "FormDialog.h"

#include <QDialog>
#include <QDomDocument>
#include <QDomElement>
#include <QStringList>

#include <memory>
#include <vector>

class OverwriteMessageBox;
class ResultMessageDlg;

class SpLibraryConvert : public CodeLayoutDialog<QDialog> {
    Q_OBJECT
    Q_DISABLE_COPY(SpLibraryConvert)
public:
    explicit SpLibraryConvert(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false);
    ~SpLibraryConvert() override;

    // The whole run: reads every source, asks for the output folder (starting
    // at startFolder, "\\" or "/" separated), converts each supported source
    // with a progress dialog and shows what was written.
    void convertFiles(const QStringList& sourcePaths, const QString& startFolder);
    // The last source read and the start folder for the next run (after a
    // run that got that far, the output folder chosen, "\\" separated).
    void lastPaths(QString& lastSourcePath, QString& folder) const;

    // What the last run did: output names written and those whose writing
    // failed, in order; base names of the sources left out.
    [[nodiscard]] const QStringList& writtenFiles() const { return m_written; }
    [[nodiscard]] const QStringList& failedFiles() const { return m_failed; }
    [[nodiscard]] const QStringList& unsupportedFiles() const { return m_unsupported; }

    [[nodiscard]] OverwriteMessageBox* overwriteBox() const { return m_overwriteBox.get(); }
    [[nodiscard]] ResultMessageDlg* resultBox() const { return m_resultBox.get(); }

    // The way suffixes of a source component ("Speaker Processor  2 Way"
    // gives "_H/_L"); empty for any other name.
    [[nodiscard]] static QString suffixListOf(const QString& componentName);
    // A designer address ("3_1_2") in this program's form ("3/1/2").
    [[nodiscard]] static QString convertAddress(const QString& address);

    void languageChange() override;

protected:
    // The output folder the user picks ("/" separated), empty when cancelled.
    virtual QString askOutputFolder(const QString& start);
    // Runs the overwrite box (its texts already set) and gives its answer.
    virtual int runOverwriteBox();
    // Runs the result box (its texts already set).
    virtual void runResultBox();
    virtual void showWarning(const QString& text);

private:
    enum class Overwrite { Yes, No, Cancel };

    struct Source {
        QString path;
        QString baseName;
        QString suffixes;
        // The document keeps the component's nodes alive.
        QDomDocument document;
        QDomElement component;
    };

    bool parseSourceFile(const QString& path);
    bool chooseOutputFolder();
    void convertSource(const Source& source);
    Overwrite askOverwrite(const QString& outputName);
    bool convertWay(const Source& source, int way, const QString& outputPath);
    void showResult();

    std::vector<Source> m_sources;
    QStringList m_unsupported;
    QStringList m_written;
    QStringList m_failed;
    QString m_currentSourcePath;
    // "\\" separated, as the main window keeps folders.
    QString m_outputFolder;
    QString m_startFolder;
    bool m_abort = false;
    bool m_yesToAll = false;
    std::unique_ptr<OverwriteMessageBox> m_overwriteBox;
    std::unique_ptr<ResultMessageDlg> m_resultBox;
};
