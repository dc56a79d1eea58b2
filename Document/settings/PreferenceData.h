#pragma once
// The workstation's preferences: the application's, the editor's and the
// meters' sets, read from the user's own "Setting.xml" when the store is made
// and written back after every successful change. Settings are never read from
// a folder other users can write; without the user's file the defaults hold.
//
// The document object owns the store and hands it the keyed reads and writes
// of its client services; the event list never routes here. Not thread-safe:
// used on the thread that calls the document.

#include "DocItem.h"
#include "KXRecords.h"

#include <memory>

class AppPreferences;
class EditorPreferences;
class MeterPreferences;
class PreferenceGroup;

class PreferenceData : public DocItem {
public:
    // `documentsFolder`: the suite's folder in the user's documents with a
    // closing "/", or empty when there is none (then nothing is read or written).
    explicit PreferenceData(const QString& documentsFolder);
    ~PreferenceData() override;

    // Routed by type to its set; after a successful write the file is saved,
    // whose result does not change the write's.
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;
    // For the three list types; saves the file once after success.
    HRESULT setList(const GUID* type, const tagKXPREFERENCES* list, GUID* change);

    // A missing file keeps the defaults (S_OK). A file that cannot be opened or
    // parsed, or that names an unknown preference, is reported with E_FAIL; what
    // was read before stays, and the file is put aside, not overwritten, when
    // the settings are next saved.
    HRESULT loadSettings();
    // Writes the whole file, replacing it as a whole. E_FAIL when there is no
    // path, the file cannot be written, or an unread file cannot be put aside.
    HRESULT saveSettings();
    // saveSettings in two halves, for a caller that writes files beside its
    // event loop: the file's text, made on the store's thread (empty when a
    // group cannot write), then written by writeSettingsFile, which does file
    // work only and may run on another thread while nothing else uses the
    // store; settingsWritten takes its success in, on the store's thread.
    [[nodiscard]] QByteArray settingsText() const;
    [[nodiscard]] HRESULT writeSettingsFile(const QByteArray& text) const;
    void settingsWritten();

    [[nodiscard]] const QString& settingsPath() const { return m_path; }
    // Where an unread settings file is put aside before the next save.
    [[nodiscard]] QString setAsidePath() const;
    // How many times this store has written the file.
    [[nodiscard]] int saveCount() const { return m_saveCount; }

private:
    [[nodiscard]] PreferenceGroup* listGroup(const GUID* type) const;
    HRESULT setAsideUnreadFile() const;

    QString m_path;
    std::unique_ptr<AppPreferences> m_app;
    std::unique_ptr<EditorPreferences> m_editor;
    std::unique_ptr<MeterPreferences> m_meter;
    // The file on disk holds settings this store did not take in.
    bool m_fileUnread = false;
    int m_saveCount = 0;
};
