// Rules of starting and watching a test item's program that need no operating system: which kind
// of file is started, how long it has run, and the item's state once it has ended. No Windows
// header.
#pragma once

#include <cstdint>
#include <string>

enum class LaunchKind { Plain, Registry, Driver };

// A path is a registry file when the first ".REG" in its upper-cased form is its last four
// characters, a driver file likewise for ".INF"; anything else is opened through the shell as it
// is (so C:\X.REG\SETUP.EXE stays a plain file).
LaunchKind ClassifyLaunchFile(const std::wstring& path);

// Whole minutes between two tick counts (milliseconds, wrapping at 2^32).
int ElapsedMinutes(uint32_t startTick, uint32_t nowTick);
// A time-out of timeout minutes (0 or less: none) is reached after elapsed minutes.
bool TimeoutReached(int timeoutMinutes, int elapsedMinutes);

// True when the technician is asked whether the test went right: ask_result 1, and only for a
// program that ended by itself.
bool AsksPassFail(int askResult, bool stopped);

// The item's state once its program has ended. decoded: the state decoded from the block;
// stopped: the launcher had to stop the program (Break or time-out), which always ends the item as
// Break. For a program that ended by itself: a type containing "tEXT" takes its state from the
// exit code (0 Pass, else Fail); then ask_result 1 takes the answer of the pass/fail question
// (1 Pass, anything else Fail) and ask_result 2 gives Pass.
int ProgramEndState(int decoded, const std::wstring& type, uint32_t exitCode, int askResult, bool stopped, int answer);
