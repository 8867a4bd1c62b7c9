#pragma once

// A shared library loaded at run time (platform half in <os>/RexModule.cpp).
class RexModule
{
  public:
    // The decoder library's file name on this platform.
    static const char* FileName();

    // Loads the library at path, or by the system's library search when path has no folder;
    // false when it cannot be loaded. A module holds one library at a time.
    bool Open(const char* path);
    // The address of an exported name, or null.
    void* Symbol(const char* name) const;
    // Releases the library, if one is loaded.
    void Close();

  private:
    void* m_hLib = nullptr;
};
