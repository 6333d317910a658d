// The File Manager on the host file system.
//
// A file is named by an FSSpec: a volume number, the ID of the directory holding it and its name.
// The one volume, the host volume (vRefNum 0), hands out directory IDs for host directories (0 is
// the working directory at start-up) and looks names up without regard to ASCII case, so data files
// are found on case-sensitive file systems too. Open forks get 16-bit reference numbers; refNum 0
// stands for the system. A file's resource fork lives in an AppleDouble companion file named after
// it with ".rsrc" appended.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "MacTypes.h"

struct FSSpec {
  SInt16 vRefNum;
  SInt32 parID;
  char name[256];  // last path component, UTF-8, NUL-terminated (longer names are cut to 255 bytes)
};

using AliasHandle = Handle;

enum : SInt8 {
  fsCurPerm = 0,
  fsRdPerm = 1,
  fsWrPerm = 2,
  fsRdWrPerm = 3,
};

enum : SInt16 {
  fsAtMark = 0,
  fsFromStart = 1,
  fsFromLEOF = 2,
  fsFromMark = 3,
};

constexpr SInt16 kOnSystemDisk = -32768;
constexpr OSType kPreferencesFolderType = MakeFourCC("pref");
constexpr Boolean kCreateFolder = true;
constexpr Boolean kDontCreateFolder = false;
constexpr ScriptCode smSystemScript = -1;

OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, const char* path, FSSpec* spec);
OSErr FSpOpenDF(const FSSpec* spec, SInt8 permission, SInt16* refNum);
OSErr FSpOpenRF(const FSSpec* spec, SInt8 permission, SInt16* refNum);
OSErr FSOpen(const char* name, SInt16 vRefNum, SInt16* refNum);
OSErr FSClose(SInt16 refNum);
OSErr FSRead(SInt16 refNum, long* count, void* buffPtr);
OSErr FSWrite(SInt16 refNum, long* count, const void* buffPtr);
OSErr GetEOF(SInt16 refNum, long* logEOF);
OSErr GetFPos(SInt16 refNum, long* filePos);
OSErr SetFPos(SInt16 refNum, SInt16 posMode, long posOff);
OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, ScriptCode scriptTag);
OSErr FSpDelete(const FSSpec* spec);
// Renames the file `source` over `target` in one step (atomic on POSIX file systems): afterwards
// `target` holds the source's bytes, or, on failure, whatever it held before. Both must be on the same
// volume (paramErr otherwise); fnfErr when the source does not exist, ioErr for other host failures.
// Only the data fork moves.
OSErr FSpReplaceFile(const FSSpec* source, const FSSpec* target);
OSErr DirCreate(SInt16 vRefNum, long parentDirID, const char* name, long* createdDirID);
OSErr FindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, SInt16* foundVRefNum,
                 long* foundDirID);
OSErr ResolveAlias(const FSSpec* fromFile, AliasHandle alias, FSSpec* target, Boolean* wasChanged);

// The FSSpec of a host path on the host volume: its parent directory gets a directory ID.
FSSpec HostPathToFSSpec(const std::filesystem::path& hostPath);

namespace Kesto::Files {

// Makes the host volume (directory ID 0 = the working directory) and reserves refNum 0 for the
// system. Called by KestoInit; calling it again starts a fresh file layer (tests do).
void InitFileLayer();

// The host path a spec names (its directory's path joined with its name).
std::filesystem::path SpecToHostPath(const FSSpec& spec);

// The byte stream of an open fork; throws "illegal refNum" for a number that is not open.
std::iostream& GetForkStream(SInt16 refNum);

// The FSSpec an open fork was opened from; throws "illegal refNum" like GetForkStream.
const FSSpec& GetForkSpec(SInt16 refNum);

// Number of refNums handed out (the system's included) and the size of the refNum table.
int GetOpenRefNumCount();
int GetRefNumTableSize();

}  // namespace Kesto::Files
