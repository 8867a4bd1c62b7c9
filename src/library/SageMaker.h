#pragma once
#include "CDir.h"
#include "SageFile.h"

// The loop converter: writes the suites of a product into the instrument's user library.
// It is its own data.xml writer, and reaches every library folder through m_dir_dest.
class SageMaker : public SageFile
{
  public:
    SageMaker();
    ~SageMaker() override;

    // Puts the cursor at the library root "SAGE Libraries"; false when the instrument's folders
    // are missing. The root is looked up once; later calls only move the cursor back to it.
    bool InitFolder();
    // Whether "User Libraries" / folder exists below the root ("User Libraries" is created when
    // missing). False, with nothing created, when the root cannot be found.
    bool FolderExist(const char* folder);

  protected:
    CDir m_dir_dest;
    char m_root[512];

  private:
    // Platform half: sets the cursor to the folder in which the library root is looked for.
    bool SetStartFolder();
};
