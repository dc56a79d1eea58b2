#pragma once
// Checks that a speaker-processor library file (".ce2", ".cep") is a scrambled
// XML library holding a component of the expected kind and model, before the
// main program accepts it. Keeps the version text of the last file read.

#include <QString>

class LibraryFileCheck {
public:
    LibraryFileCheck() = default;
    virtual ~LibraryFileCheck();

    // True when a "Component" child of the root is named kind/model (its first
    // two "/"-sections, compared exactly; further sections are ignored).
    bool checkLibraryComponent(const QString& path, const QString& kind, const QString& model);
    bool readLibraryFile(const QString& path, const QString& kind, const QString& model);

    // The root's "Version" of the last file that unscrambled and parsed; empty
    // until then.
    [[nodiscard]] QString version() const { return m_version; }

private:
    QString m_version;
};
