// The Resource Manager, read-only.
//
// Every open resource file has its map read once, when it is opened, and joins the resource chain:
// the files in the order they were opened, one of them current. GetResource searches from the
// current file back to the first one opened; the Count1/Get1Ind calls look at the current file only.
// Nothing is cached: every fetch reads a fresh copy from the fork into a new handle, which the
// caller owns and disposes of (DisposeHandle or ReleaseResource). While its file is open, such a
// handle carries a link to its resource (GetResInfo, DetachResource); closing the file clears the
// links of the handles still alive, which then stay valid as plain data.
//
// Conditions a classic program expects come back through ResError; damaged forks and misuse throw
// standard exceptions with fixed texts.
#pragma once

#include "Files/Files.h"
#include "MacTypes.h"

// Opens the resource fork of an FSSpec, reads its map, appends it to the chain and makes it current.
// Returns its refNum, or -1 with ResError set to the opening error; a fork whose map is damaged
// (anything ReadResourceMap refuses) is closed again and gives -1 with ResError = mapReadErr, after
// one line on the error stream naming the file and the reason.
SInt16 FSpOpenResFile(const FSSpec* spec, SInt8 permission);
// The file at a colon path relative to directory 0 of volume 0, read-only.
SInt16 OpenResFile(const char* name);

// Makes an open resource file current. refNum 0 (the system file), a negative refNum and a refNum
// that is not open throw; an open fork that is not in the chain gives ResError rfNumErr.
void UseResFile(SInt16 refNum);
// The current file's refNum (0, the system file, when no resource file is open).
SInt16 CurResFile();
// Closes an open resource file and drops its map. Closing the current file makes the file opened
// before it current; closing another keeps the current one.
void CloseResFile(SInt16 refNum);
OSErr ResError();

// A new copy of a resource, searching the chain from the current file backwards; nullptr and
// ResError resNotFound when no file has it.
Handle GetResource(ResType type, SInt16 id);
Handle Get1Resource(ResType type, SInt16 id);

// Counts and indexed access (1-based, ascending order) within the current file.
SInt16 Count1Resources(ResType type);
SInt16 Count1Types();
void Get1IndType(ResType* type, SInt16 index);
// A type the current file does not hold throws std::out_of_range; an index past the end gives
// nullptr and ResError resNotFound.
Handle Get1IndResource(ResType type, SInt16 index);

// Any out argument may be null; `name` receives at most 255 bytes and a NUL.
void GetResInfo(Handle h, SInt16* id, ResType* type, char* name);
// Turns a resource handle into a plain handle.
void DetachResource(Handle h);
void ReleaseResource(Handle h);

namespace Kesto::Resources {

// Forgets the chain without closing the forks: for a fresh file layer (tests).
void ResetResourceChain();

}  // namespace Kesto::Resources
