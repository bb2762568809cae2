// The recovery-area scan on this machine: the extended layout of physical drives 0 to 15 (through
// g_StorageSystem, so tests answer with recorded layouts) and the volume of each partition read
// through the temporary DOS device "!:".
#pragma once

#include <windows.h>

#include <vector>

#include "core/recovery_scan.h"
#include "sysinfo/drives.h"

// The layout answer of an open drive: the length and extended geometry requests must succeed;
// the layout is asked for with a larger buffer while the driver says the buffer is too small.
// False when the drive is to be skipped.
bool ReadDriveLayoutAnswer(StorageDevice& drive, std::vector<uint8_t>* bytes);

// The volume at root ("X:\"): sizes, label (up to 32 characters), serial and file system; what
// cannot be read stays empty or 0.
void ReadVolumeAt(const wchar_t* root, RecoveryVolume* volume);
// Partition number of drive d through "!:" -> "\Device\Harddisk<d>\Partition<number>", removed again.
void ReadPartitionVolume(int drive, uint32_t number, RecoveryVolume* volume);
// Where the scan reads a partition's volume: ReadPartitionVolume, or a test's recorded volumes.
extern void (*g_RecoveryVolumeSource)(int drive, uint32_t number, RecoveryVolume* volume);

// The physical drives and volumes of this machine.
class SystemRecoveryMachine : public RecoveryMachine {
public:
    bool DriveLayoutBytes(int drive, std::vector<uint8_t>* bytes) override;
    void ReadVolume(int drive, uint32_t number, RecoveryVolume* volume) override;
};

// Scans drives 0 to 15 with the first count (at most 32) MBR type ids and the name list (null for
// none); the listed partitions are appended to list. 1 when no mark was counted, else 0.
int EnumPartitions(const uint8_t* ids, int count, std::vector<RecoveryPartition>* list, const wchar_t* names);
