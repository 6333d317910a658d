// The player's own files, kept in the sub-folder "VarkoDustmere" of the preferences folder, and the
// loader of whole files of the Data folder.
//
// A user file is a container: a magic text naming the kind and version, with its zero byte, then one
// fixed-size record exactly as it lies in memory; nothing else. A file whose length or magic does not
// match is reported as corrupt and ignored, so an old or damaged file falls back to the defaults.
// Saving writes the whole container under a temporary name beside the old file and renames it over
// the old one only when everything was written: a failed save leaves the previous file as it was.
// The temporary's name carries the process id ("Prefs.<pid>.tmp"), so two running copies of the game
// never touch each other's; temporaries older than ten minutes, left by runs that ended during a save,
// are deleted by the next save of the same file.
// Main thread only.
#pragma once

#include <cstdint>

#include "MacTypes.h"

// Where the preferences folder is; filled by every lookup.
extern SInt16 gPrefsFolderVRefNum;
extern long gPrefsFolderDirID;

constexpr int NUM_SAVE_SLOTS = 5;

// A saved game: the progress globals at the moment of saving.
struct SaveGameType {
  int32_t score;      // gScore
  int8_t lives;       // gLives
  uint8_t duelsWon;   // gDuelsWonMask
  uint8_t stagesWon;  // gStagesWonMask
  uint8_t unused;     // always 0
};
static_assert(sizeof(SaveGameType) == 8);

// Finds the preferences folder (a failure is the warning "Warning: Cannot locate the Preferences
// folder."); with `createIt`, also makes the game's sub-folder. Returns the lookup's error.
OSErr InitPrefsFolder(bool createIt);

// Reads the user file `name` into `record` (`size` bytes): noErr; the file system's error when the
// file cannot be opened (fnfErr when it does not exist); badFileFormat when it is corrupt. The record
// is only written when the whole file was good.
OSErr LoadUserDataFile(const char* name, const char* magic, long size, void* record);

// Writes the user file `name`; prints "Wrote <name>" on success. Returns the file system's error.
OSErr SaveUserDataFile(const char* name, const char* magic, long size, const void* record);

// The saved-game slots 0..NUM_SAVE_SLOTS-1, in the files "VarkoSave0" ... "VarkoSave4".
OSErr SaveGame(int slot);
OSErr LoadSavedGame(int slot, SaveGameType* record);
// Puts a loaded save into the progress globals. Lives above 20 come from a damaged file and load as 0.
void UseSavedGame(const SaveGameType* record);
// Deletes the slot's file, printing "Deleting <name>"; an empty slot is left alone silently.
void DeleteSavedGame(int slot);

// Reads a whole file of the Data folder (`path` is a colon path relative to it) into a new zeroed
// tagged block one byte longer than the file, so text files end in a zero; the file's length goes to
// `length` when given. The caller owns the block (SafeSafeDisposePtr). A missing or unreadable file
// is a fatal assertion naming the path.
Ptr LoadDataFile(const char* path, long* length);
