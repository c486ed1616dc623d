#pragma once
// "stellaro find NAME": an object of the sky found by name, and where it
// stands at a moment for a place, printed; no display, no engine thread and
// no GPS. The user's settings are read and never written.

#include <string>
#include <vector>

#include "app/programobjects.h"
#include "app/startoptions.h"
#include "finder/skyfinder.h"

// The finder over the tables of objects whose catalogues have been read
// (the sky data included, when read).
void IndexSky(CSkyFinder& finder, const SkyObjects& sky);

// What the command prints for a target seen at the settings' moment and
// place: its names, kind, right ascension and declination, magnitude where
// known, altitude and azimuth, and when it rises next if it is down.
std::string DescribeTarget(const SkyTarget& target, const SkyObjects& sky);

// The command's work on objects of its own: the user's settings (their
// catalogues, moment and place) with the options laid over them, the sky
// data of the installation, the target described into *pText. False when
// nothing has the name; *pError gathers that and any bad sky data, a line
// each. Releases the tables it read.
bool FindInSky(CProgramObjects& objects, const FindOptions& options, std::string* pText,
               std::string* pError);

// The same in a few short lines for the chart's panel: the name (and its
// first other name), the kind and magnitude, and the altitude and azimuth,
// or when it rises.
std::vector<std::wstring> FoundLines(const SkyTarget& target, const SkyObjects& sky);

// argv[0] is "find". Returns the process's exit code: 0 found, 1 nothing
// of that name (or no catalogue could be read), 2 bad options.
int RunFindCommand(int argc, char** argv);
