#pragma once
#include <string>

// A fresh folder in the system's temporary folder, removed with its contents at the end. Its
// path is UTF-8, without a final delimiter; names are joined with the platform's delimiter.
class TempFolder
{
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // The path with a final delimiter, as the library's cursors hold a folder.
    std::string Dir() const;
    std::string operator/(const std::string& name) const;

  private:
    std::string m_path;
};
