#pragma once
// The loader of the decoder library: finds it, checks it, binds its entry points. The binding
// functions carry the entry points' own names (declared in rexshared.h: REXCreate, REXDelete,
// REXGetInfo, ...): each returns kREXImplError_DLLNotLoaded while the library is not loaded and
// otherwise what the library returns. The load count and the entry table are process-wide and
// unlocked: one thread at a time loads, calls and unloads.
#include "rexshared.h"

enum
{
    kREXLoadError_NotFound = 100,        // no library file at the path / in the library search
    kREXLoadError_NotLoadable = 101,     // the file exists but the system cannot load it
    kREXLoadError_NoVersion = 102,       // the library does not export REXLibraryVersion
    kREXLoadError_WrongVersion = 103,    // its major version is not REX_LIBRARY_VERSION_MAJOR
    kREXLoadError_EntryMissing = 104,    // one of the fourteen entry points is not exported
    kREXLoadError_OpenFailed = 105,      // its Open() did not return kREXError_NoError
    kREXLoadError_NoProgramFolder = 106, // the program's folder is unknown or its path too long

    kREXImplError_DLLNotLoaded = 200,
    kREXImplError_DLLAlreadyLoaded = 201
};

// Loads the decoder library found beside the program (the folder of kPathLocal) or, when there is
// none, through the system's library search; binds every entry point and calls Open().
// kREXError_NoError when loaded; kREXImplError_DLLAlreadyLoaded when it already was (the load is
// counted all the same); 100 ... 106 when it is not usable (nothing stays loaded).
long REXLoadDLL();

// The same with the library file at path, without any search.
long REXLoadDLLFrom(const char* path);

// Counts one load down; at 0 calls Close() and releases the library. Nothing when not loaded.
void REXUnloadDLL();
