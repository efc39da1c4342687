#pragma once
// Reads the save files of the writable folder as JSON documents.
#include <string>

#include "data/json98.h"

// How a save file loaded.
enum class eSAVE_LOAD {
    MISSING,     // no file, or an empty one: the defaults stand
    READ,        // read and parsed into `doc`; the caller tells whether it held its document
    UNREADABLE,  // there but not readable: never written over in this run
    DAMAGED,     // no regular file or over its cap: moved aside before the first save over it
};

// Reads a scrambled save file of the writable folder, sets the writer's guard of the path from the
// outcome and, for an unreadable or damaged file, writes one line naming it to the error stream.
eSAVE_LOAD ReadSaveFile(const std::string& path, json98::Json& doc);

// A save file that was read but did not hold its document: it is moved aside as "<path>.damaged"
// before the first save over it, with one line naming it now.
void KeepDamagedSave(const std::string& path, const char* what);
