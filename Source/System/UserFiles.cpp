#include "System/UserFiles.h"

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "Boot/Boot.h"
#include "Files/Files.h"
#include "System/Alerts.h"
#include "System/GameMemory.h"
#include "System/Progress.h"

SInt16 gPrefsFolderVRefNum = 0;
long gPrefsFolderDirID = 0;

namespace {

constexpr char kPrefsSubFolder[] = "VarkoDustmere";
constexpr char kSaveFileBaseName[] = "VarkoSave";
constexpr char kSaveMagic[] = "NewVarkoSaveV01";
constexpr char kTemporarySuffix[] = ".tmp";
// A save writes a few hundred bytes in well under a second: a temporary this old was left by a run
// that ended during its save, never by one still saving.
constexpr auto kStaleTemporaryAge = std::chrono::minutes(10);
constexpr OSType kGameCreator = MakeFourCC("VkDm");
constexpr OSType kUserFileType = MakeFourCC("Pref");
constexpr int8_t kMaxLoadedLives = 20;

// The magic with its zero byte must fit the buffer it is read into.
constexpr long kMagicBufferSize = 64;

void CheckMagicLength(const char* functionName, long magicLength) {
  if (magicLength >= kMagicBufferSize)
    DoAssert(functionName, __LINE__, "magicLength < (long) sizeof(fileMagic)");
}

OSErr LookUpPrefsFolder(Boolean createFolder) {
  OSErr err;
  try {
    err = FindFolder(kOnSystemDisk, kPreferencesFolderType, createFolder, &gPrefsFolderVRefNum,
                     &gPrefsFolderDirID);
  } catch (const std::runtime_error&) {
    err = ioErr;
  }
  if (err != noErr) ShowAlert("Warning: Cannot locate the Preferences folder.");
  return err;
}

// The FSSpec of a file in the game's sub-folder; fnfErr (with the FSSpec filled) when it does not exist.
OSErr MakeUserFileSpec(const std::string& name, FSSpec* spec) {
  char path[256];
  std::snprintf(path, sizeof(path), ":%s:%s", kPrefsSubFolder, name.c_str());
  return FSMakeFSSpec(gPrefsFolderVRefNum, SInt32(gPrefsFolderDirID), path, spec);
}

std::string SaveFileName(int slot) {
  char name[32];
  std::snprintf(name, sizeof(name), "%s%d", kSaveFileBaseName, slot);
  return name;
}

bool ReadContainer(SInt16 refNum, const char* magic, long magicLength, long size, void* record) {
  long fileLength;
  if (GetEOF(refNum, &fileLength) != noErr || fileLength != magicLength + size) return false;

  char fileMagic[kMagicBufferSize];
  long count = magicLength;
  if (FSRead(refNum, &count, fileMagic) != noErr || count != magicLength) return false;
  if (std::memcmp(fileMagic, magic, size_t(magicLength - 1)) != 0) return false;

  std::vector<char> bytes(static_cast<size_t>(size));
  count = size;
  if (FSRead(refNum, &count, bytes.data()) != noErr || count != size) return false;
  std::memcpy(record, bytes.data(), size_t(size));
  return true;
}

OSErr WriteContainer(SInt16 refNum, const char* magic, long magicLength, long size, const void* record) {
  long count = magicLength;
  if (OSErr err = FSWrite(refNum, &count, magic); err != noErr) return err;
  count = size;
  if (OSErr err = FSWrite(refNum, &count, record); err != noErr) return err;
  // A full disk shows only when the buffered bytes reach the file.
  std::iostream& stream = Kesto::Files::GetForkStream(refNum);
  stream.flush();
  return stream.good() ? noErr : ioErr;
}

// The temporary a save of `name` writes before renaming it over the file: "<name>.<process id>.tmp",
// so that two running copies of the game never write, or rename, each other's half-written file.
std::string TemporaryName(const std::string& name) {
  return name + "." + std::to_string(long(getpid())) + kTemporarySuffix;
}

// Whether `fileName` is a temporary of a save of `name`: "<name>.<digits>.tmp", or "<name>.tmp" as
// earlier versions named it.
bool IsTemporaryOf(const std::string& fileName, const std::string& name) {
  const std::string suffix = kTemporarySuffix;
  if (fileName.size() < name.size() + suffix.size() || fileName.compare(0, name.size(), name) != 0 ||
      fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  const std::string middle = fileName.substr(name.size(), fileName.size() - name.size() - suffix.size());
  if (middle.empty()) return true;
  if (middle.size() < 2 || middle[0] != '.') return false;
  return middle.find_first_not_of("0123456789", 1) == std::string::npos;
}

// Deletes the temporaries of `name` that runs which ended during a save left beside `target`. Only
// old ones go: a recent one may belong to another copy of the game saving right now.
void DeleteStaleTemporaries(const FSSpec& target, const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = Kesto::Files::SpecToHostPath(target).parent_path();
  const auto now = fs::file_time_type::clock::now();
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    if (!IsTemporaryOf(entry.path().filename().string(), name)) continue;
    const auto written = entry.last_write_time(ec);
    if (!ec && now - written > kStaleTemporaryAge) fs::remove(entry.path(), ec);
  }
}

// Writes the container to `temporary`, then renames it over `target`.
OSErr ReplaceUserFile(const FSSpec& temporary, const FSSpec& target, const char* magic, long magicLength,
                      long size, const void* record) {
  if (OSErr err = FSpCreate(&temporary, kGameCreator, kUserFileType, smSystemScript); err != noErr)
    return err;
  SInt16 refNum;
  OSErr err = FSpOpenDF(&temporary, fsRdWrPerm, &refNum);
  if (err == noErr) {
    err = WriteContainer(refNum, magic, magicLength, size, record);
    FSClose(refNum);
  }
  if (err == noErr) err = FSpReplaceFile(&temporary, &target);
  if (err != noErr) FSpDelete(&temporary);
  return err;
}

}  // namespace

// Making the game's sub-folder needs the preferences folder under it: a new account may lack it and
// its parents, which the lookup then makes.
OSErr InitPrefsFolder(bool createIt) {
  OSErr err = LookUpPrefsFolder(createIt ? kCreateFolder : kDontCreateFolder);
  if (err == noErr && createIt) {
    long createdDirID;
    DirCreate(gPrefsFolderVRefNum, gPrefsFolderDirID, kPrefsSubFolder, &createdDirID);
  }
  return err;
}

OSErr LoadUserDataFile(const char* name, const char* magic, long size, void* record) {
  long magicLength = long(std::strlen(magic)) + 1;
  CheckMagicLength("LoadUserDataFile", magicLength);

  try {
    if (OSErr err = InitPrefsFolder(false); err != noErr) return err;
    FSSpec spec;
    if (OSErr err = MakeUserFileSpec(name, &spec); err != noErr) return err;
    SInt16 refNum;
    if (OSErr err = FSpOpenDF(&spec, fsRdPerm, &refNum); err != noErr) return err;

    bool good = ReadContainer(refNum, magic, magicLength, size, record);
    FSClose(refNum);
    if (!good) {
      std::printf("File '%s' appears to be corrupt!\n", spec.name);
      std::fflush(stdout);
      return badFileFormat;
    }
    return noErr;
  } catch (const std::runtime_error& e) {
    std::cerr << "LoadUserDataFile: " << e.what() << "\n";
    return ioErr;
  }
}

OSErr SaveUserDataFile(const char* name, const char* magic, long size, const void* record) {
  long magicLength = long(std::strlen(magic)) + 1;
  CheckMagicLength("SaveUserDataFile", magicLength);

  try {
    // Unlike loading, saving makes the preferences folder itself when it is missing: a new user
    // account may not have one yet.
    if (OSErr err = LookUpPrefsFolder(kCreateFolder); err != noErr) return err;
    long createdDirID;
    DirCreate(gPrefsFolderVRefNum, gPrefsFolderDirID, kPrefsSubFolder, &createdDirID);

    FSSpec target, temporary;
    if (OSErr err = MakeUserFileSpec(name, &target); err != noErr && err != fnfErr) return err;
    if (OSErr err = MakeUserFileSpec(TemporaryName(name), &temporary); err != noErr && err != fnfErr)
      return err;
    DeleteStaleTemporaries(target, name);
    FSpDelete(&temporary);  // this process's own, left by a save that failed half-way
    if (OSErr err = ReplaceUserFile(temporary, target, magic, magicLength, size, record); err != noErr)
      return err;
  } catch (const std::runtime_error& e) {
    std::cerr << "SaveUserDataFile: " << e.what() << "\n";
    return ioErr;
  }
  std::printf("Wrote %s\n", name);
  std::fflush(stdout);
  return noErr;
}

OSErr SaveGame(int slot) {
  SaveGameType record = {gScore, gLives, gDuelsWonMask, gStagesWonMask, 0};
  return SaveUserDataFile(SaveFileName(slot).c_str(), kSaveMagic, sizeof(record), &record);
}

OSErr LoadSavedGame(int slot, SaveGameType* record) {
  return LoadUserDataFile(SaveFileName(slot).c_str(), kSaveMagic, sizeof(*record), record);
}

void UseSavedGame(const SaveGameType* record) {
  gScore = record->score;
  gLoadedSaveScore = record->score;
  gLives = record->lives <= kMaxLoadedLives ? record->lives : 0;
  gDuelsWonMask = record->duelsWon;
  gStagesWonMask = record->stagesWon;
}

void DeleteSavedGame(int slot) {
  std::string name = SaveFileName(slot);
  try {
    if (InitPrefsFolder(false) != noErr) return;
    FSSpec spec;
    if (MakeUserFileSpec(name, &spec) != noErr) return;
    std::printf("Deleting %s\n", name.c_str());
    std::fflush(stdout);
    FSpDelete(&spec);
  } catch (const std::runtime_error& e) {
    std::cerr << "DeleteSavedGame: " << e.what() << "\n";
  }
}

Ptr LoadDataFile(const char* path, long* length) {
  // Each failing step has its own line number in the report, so a player's report says which one.
  constexpr int kSpecLine = 1164, kOpenLine = 1167, kReadLine = 1179, kShortReadLine = 1182;

  FSSpec spec;
  if (FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, path, &spec) != noErr)
    DoAssert("LoadDataFile", kSpecLine, path);
  SInt16 refNum;
  if (FSpOpenDF(&spec, fsRdPerm, &refNum) != noErr) DoAssert("LoadDataFile", kOpenLine, path);

  long fileLength = 0;
  if (GetEOF(refNum, &fileLength) != noErr || fileLength < 0 ||
      fileLength >= INT32_MAX - TAGGED_BLOCK_HEADER_SIZE) {
    FSClose(refNum);
    DoAssert("LoadDataFile", kReadLine, path);
  }
  Ptr data = AllocZeroedPtr(SInt32(fileLength + 1));
  long count = fileLength;
  OSErr err = FSRead(refNum, &count, data);
  FSClose(refNum);
  if (err != noErr) {
    SafeSafeDisposePtr(data);
    DoAssert("LoadDataFile", kReadLine, path);
  }
  if (count != fileLength) {
    SafeSafeDisposePtr(data);
    DoAssert("LoadDataFile", kShortReadLine, path);
  }
  if (length) *length = fileLength;
  return data;
}
