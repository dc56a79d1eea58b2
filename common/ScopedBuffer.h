#pragma once
// The scrambled container of the suite's own files (project file, setup and
// memory files, copy buffers, library files): the payload combined byte by
// byte with one of eight 64-byte key rows, chosen at random, followed by a
// 4-byte little-endian trailer that names the row. For XML the payload is the
// document's UTF-8 text without terminator.
//
// A ScopedBuffer owns the buffer that its scramble and unscramble hand out: it
// frees it when it is destroyed and before it is filled again, so the pointer
// handed out is valid until then.

#include "WinTypes.h"

#include <QString>

// The bytes the container adds to its payload.
inline constexpr DWORD scrambleTrailerLength = 4;

class ScopedBuffer {
public:
    ScopedBuffer() = default;
    ~ScopedBuffer();
    ScopedBuffer(const ScopedBuffer&) = delete;
    ScopedBuffer& operator=(const ScopedBuffer&) = delete;

    // The container of length bytes (length + 4 bytes). False when an out
    // pointer is null or memory runs out.
    bool scramble(const void* bytes, DWORD length, BYTE** buffer, DWORD* outLength);
    // The text's UTF-8 bytes through scramble; false for an empty text.
    bool scrambleText(const QString& text, BYTE** buffer, DWORD* outLength);
    // The payload of a container of *length bytes; *length becomes the payload
    // length. row -1 takes the key row from the trailer. Refused (false, with a
    // warning) when the container is not longer than its trailer or the trailer
    // names no valid row; never reads outside the container.
    bool unscramble(const void* container, DWORD* length, BYTE** buffer, int row = -1);

    void reset();

private:
    BYTE* m_data = nullptr;
};
