#pragma once
#include <string>
#include <windows.h>

// Sets (or, with an empty text, deletes) the registry's ProgramFilesDir, where the library's
// locator looks for the instrument, and puts the old value back at the end.
class ProgramFilesValue
{
  public:
    explicit ProgramFilesValue(const std::string& value);
    ~ProgramFilesValue();
    ProgramFilesValue(const ProgramFilesValue&) = delete;
    ProgramFilesValue& operator=(const ProgramFilesValue&) = delete;

  private:
    HKEY m_key = nullptr;
    wchar_t m_old[MAX_PATH + 1] = {};
    bool m_had = false;
};
