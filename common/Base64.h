#pragma once
// The Base64 form in which the library list file and the alert setup file
// carry byte blobs inside XML attributes. It differs from RFC 4648: every zero
// 6-bit value is written "=" instead of "A", in any position, and decoding
// reads "=" and "A" alike as zero. Existing files depend on this, so it must
// not be replaced by a standard codec.

// A new zero-terminated text of 4 * ceil(count / 3) characters, the last group
// filled up with zero bytes. Allocated with malloc: the caller frees it with
// free. Null when memory runs out (or for null bytes with a non-zero count).
char* base64Encode(const unsigned char* bytes, unsigned int count);

// A new buffer (malloc; the caller frees it) of three bytes per group of four
// characters, then one zero byte. The decoder returns no length: the caller
// knows its payload's length from the payload's own format. A short last group
// reads its missing characters as zero; characters outside the alphabet read
// as zero. Never reads past the terminator. Null for a null text or when memory
// runs out.
unsigned char* base64Decode(const char* text);
