// The storage device descriptor (the answer to IOCTL_STORAGE_QUERY_PROPERTY with
// StorageDeviceProperty) as the disk tester reads it, and the texts it makes of a drive's
// identity. The answer is outside input: every offset in it is checked against the bytes that
// actually came back, and every text is read with a bounded length. No Windows header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The fixed part of STORAGE_DEVICE_DESCRIPTOR up to and including its bus type.
constexpr size_t kStorageDescriptorFixedBytes = 32;
// Bus types that make a drive a USB or SD device.
constexpr uint32_t kBusTypeUsb = 7;
constexpr uint32_t kBusTypeSd = 13;

struct StorageDescriptor {
    bool valid = false;       // the answer holds the fixed part
    bool removable = false;   // RemovableMedia
    uint32_t busType = 0;
    // A text is present when its offset is not 0 and points inside the answer; it runs to its
    // NUL or to the end of the answer. Bytes as the device sent them (the ANSI code page).
    bool hasVendor = false;
    bool hasProduct = false;
    bool hasSerial = false;
    std::string vendor;
    std::string product;
    std::string serial;
};

// Decodes the answer: bytes is what the request returned, returned its byte count.
StorageDescriptor DecodeStorageDescriptor(const uint8_t* bytes, size_t returned);

// 1 when the bus is USB or SD, else 0.
int UsbOrSdBus(const StorageDescriptor& descriptor);

// The maker of a flash device by the lowest byte of its USB vendor id; "GENERIC" for any other.
const char* FlashMakerName(uint8_t id);

// The vendor of a USB or SD device as its tile names it: the vendor text (a text containing "VID:"
// whose hexadecimal number after its first four characters is above 0 becomes the maker name of
// that number's lowest byte), or " - " without a vendor.
std::string VendorName(const StorageDescriptor& descriptor);

// The vendor line of a USB or SD tile: the vendor text (a text containing "VID:" whose hexadecimal
// number after its first four characters is above 0 becomes the maker name of that number's
// lowest byte, so "VID:0781" is "GENERIC" and "VID:45" "SANDISK"), or " - " without a vendor; then
// "\n", then the product when there is one: VendorName, "\n" and the product.
std::string VendorLine(const StorageDescriptor& descriptor);

// The part of text from its first to its last printable non-blank character (0x21 to 0x7E, bytes
// taken as unsigned); a text with none becomes " ", an empty text stays empty.
std::string TrimAnsi(const std::string& text);
