// Pieces of the adapter list of the IP Helper interface, on plain bytes: the hardware address
// text, the size of the adapter buffer and the adapter estimate, and the fixed-size texts of its
// records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The most address bytes an adapter record holds.
const uint32_t kMaxAdapterAddressLength = 8;
// The hardware address as lower-case hexadecimal bytes joined by ":" (00:1a:2b:3c:4d:5e); at most
// kMaxAdapterAddressLength bytes, whatever length the record claims; empty for length 0.
std::wstring MacText(const uint8_t* address, uint32_t length);

// The adapter buffer for the size the list asked for: rounded up to whole records (at least one).
// 0 when the size cannot be held.
uint32_t AdapterBufferBytes(uint32_t asked, uint32_t recordBytes);
// The adapter estimate of a buffer: its whole records.
int AdapterEstimate(uint32_t bufferBytes, uint32_t recordBytes);

// The text of a fixed character field: up to its first NUL or the field's end.
std::string FieldText(const char* field, size_t capacity);
// Text without white space at both ends.
std::string TrimBlanks(const std::string& text);
