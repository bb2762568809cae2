// What the memory tester shows about the machine's memory: the modules from the SMBIOS table
// (types 16 and 17) and the paging files' maximum from the "PagingFiles" registry text. Plain
// bytes in, text and numbers out; the bytes come from the firmware and the registry, so every
// length, offset and string number is checked against the bytes at hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The names of the SMBIOS codes; a code outside its table gives a single blank " ".
const char* MemoryErrorCorrectionName(unsigned code);  // type 16, byte 6 (codes 1-7)
const char* MemoryTypeName(unsigned code);             // type 17, byte 18 (codes 1-30)
const char* MemoryFormFactorName(unsigned code);       // type 17, byte 14 (codes 1-15)

// The maker of a JEDEC manufacturer text such as "80CE" or "0x80AD"; " " when unknown (also for
// a plain maker name such as "Kingston", and for texts of two characters or fewer).
std::string LookupJedecVendor(const std::string& manufacturer);

// The module description of a raw SMBIOS firmware table (8-byte header, then the structures):
// the error correction of the last type 16 structure (" " without one), a line break, then for
// every type 17 structure its locators and either " None" (empty slot) or its type, speed, form
// factor, size, maker, serial and part numbers. Returns the total in MB of the modules whose size
// is given in MB: the 16-bit size, or the extended size at offset 0x1C for 0x7FFF. A size in KB
// (bit 15 set) is shown but not added; 0xFFFF (unknown) shows "Unknown" and adds nothing. The
// total saturates at 0xFFFFFFFF.
uint32_t ListMemoryModules(const uint8_t* raw, size_t rawSize, std::string& text);

// The sum of the paging files' maximum sizes in MB from the "PagingFiles" value: texts of the form
// "path initial maximum", each ended by a NUL (REG_MULTI_SZ; a REG_SZ is a list of one), read
// within size bytes (the last text may lack its NUL). The list ends at an empty text, at its end
// or at the first text that starts with "?" (a paging file that the system manages). A text with
// both numbers adds its maximum, a text with only the initial size adds it plus 50, a text
// without a blank adds nothing. The sum saturates at the limits of a signed 32-bit number.
int32_t PagingFilesMaxMB(const char* data, size_t size);
