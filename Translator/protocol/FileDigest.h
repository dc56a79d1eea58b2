#pragma once
#include <QString>
#include <memory>

// Digests of whole files: plain files are read piece by piece, scrambled ones
// (the suite's own, small) into memory in one piece. A missing file is not
// an error: the result is true with no digest, which callers read as "the file
// is absent". Every failure leaves the out arguments untouched.
//
// With `scrambled` set the file is one of the suite's scrambled files and the
// digest is that of its plain content, so two scrambles of the same content
// (with different key rows) compare equal.

// Reads the whole file unchanged. False for an empty file, a file that cannot
// be opened or read whole, or one larger than a signed 32-bit count.
bool readFileRaw(const QString& path, std::unique_ptr<quint8[]>& buffer, qint32& length);

// Reads the whole file and removes its scrambling. False when it cannot be read
// or is no scrambled container (4 bytes or less, or a trailer naming no row).
bool readFileUnscrambled(const QString& path, std::unique_ptr<quint8[]>& buffer, qint32& length);

// Appends the file's digest text (32 upper-case hex digits) to text.
bool fileMd5(const QString& path, QString& text, bool scrambled = false);

// The file's digest as a new 16-byte buffer.
bool fileMd5Bytes(const QString& path, quint32& outLength, std::unique_ptr<quint8[]>& outBuffer,
                  bool scrambled = false);
