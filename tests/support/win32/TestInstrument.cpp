// The instrument below the Program Files folder that the registry names.
#include "TestInstrument.h"

#include "ProgramFilesValue.h"
#include "TestFiles.h"

#include <memory>

TestInstrument::TestInstrument(const std::string& folder) : m_folder(folder)
{
    auto value = std::make_shared<ProgramFilesValue>(folder);
    m_putBack = [value]() mutable { value.reset(); };
    m_ready = MakeFolders(folder + "\\Spectrasonics\\SAGE");
}

std::string TestInstrument::Libraries() const
{
    return m_folder + "\\Spectrasonics\\SAGE\\SAGE Libraries\\";
}
