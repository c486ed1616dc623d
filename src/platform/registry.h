#pragma once
// The registry: two roots, each kept in a hive file (hive.h).
//
//   current user   UserHivePath()    ~/.config/stellaro/user.reg
//   local machine  MachineHivePath() <installation folder>/machine.reg
//
// A root's hive is read at its first use. A user who has no hive yet gets one
// made from the installation's template (the per-user half of installing). A
// hive that cannot be parsed is kept aside under a new name, reported in a
// warning box, and replaced from the template: settings are never lost
// silently and a damaged file never stops the program.
//
// Keys are opened, never created. Values keep their type and their exact
// byte length; a string's bytes are UTF-16LE, two bytes a character, as the
// program's fixed-length texts assume. Changes stay in memory until RegFlush
// writes the root's hive file (atomically, under its lock file).

#include <cstdint>
#include <string>

#include "platform/hive.h"

// The longest value the registry stores; a longer write is refused.
constexpr std::uint32_t REG_MAX_VALUE_BYTES = 64u * 1024u;

enum RegRoot { REG_ROOT_CURRENT_USER = 0, REG_ROOT_LOCAL_MACHINE = 1 };

struct RegKey;
using HREGKEY = RegKey*;

// Opens an existing key; false (and *phKey none) when it does not exist.
bool RegOpenKey(RegRoot root, const wchar_t* path, HREGKEY* phKey);
void RegCloseKey(HREGKEY hKey);

// Reads a value. *pnBytes holds the capacity of pData on entry and the
// value's length on return. False when the value is missing or longer than
// the buffer (then *pnBytes is the length needed). pData may be null to ask
// for the length alone.
bool RegQueryValue(HREGKEY hKey, const wchar_t* name, std::uint32_t* pType, void* pData,
                   std::uint32_t* pnBytes);
bool RegSetValue(HREGKEY hKey, const wchar_t* name, std::uint32_t type, const void* pData,
                 std::uint32_t nBytes);

// A 32-bit integer value; the query fails for a value of another type or length.
bool RegQueryDword(HREGKEY hKey, const wchar_t* name, std::uint32_t* pValue);
bool RegSetDword(HREGKEY hKey, const wchar_t* name, std::uint32_t value);

// A string value of nBytes bytes: the first nBytes / 2 characters of text,
// zero characters once text has ended. Reading converts the value's bytes
// back into wide characters: *pnBytes is the buffer's capacity in bytes (two
// a character) on entry and the value's length on return; the text in pText
// is terminated when the value carried a terminator or the buffer had room.
bool RegSetString(HREGKEY hKey, const wchar_t* name, const wchar_t* text, std::uint32_t nBytes);
bool RegQueryString(HREGKEY hKey, const wchar_t* name, wchar_t* pText, std::uint32_t* pnBytes);

// The user's hive lacks a key the program needs: when the template has the
// key, the user's file is set aside as a damaged one is, the user is told
// (naming the file and the key), and the template's settings are used and
// written. False when the template lacks the key too: the installation is
// broken. A key of the template with values (the serial ports) that the
// user's file lacks is simply restored from the template when it is read.
bool RegStartUserHiveAgain(const wchar_t* missingKey);

// Writes the root's hive file if anything changed since it was read. False
// when the file could not be written (the old file then stays as it was,
// and *pError, when given, says why).
bool RegFlush(RegRoot root, std::string* pError = nullptr);

// Where the hives live; by default the paths of paths.h. Changing them drops
// whatever the registry has read so far (tests point them at a folder of
// their own).
void RegConfigure(const std::string& userHive, const std::string& machineHive,
                  const std::string& userTemplate);
void RegUseDefaultPaths();

// Reading only (for a program that shows the settings and never keeps any):
// a missing user hive is not made from the template and a damaged one is not
// set aside (the template's defaults are read instead), and RegFlush writes
// nothing and fails if anything changed.
void RegSetReadOnly(bool bReadOnly);
