// The instrument in the per-user support folder, named by XDG_DATA_HOME.
#include "TestInstrument.h"

#include "TestFiles.h"

#include <cstdlib>

namespace
{
const char kSupportVariable[] = "XDG_DATA_HOME";
}

TestInstrument::TestInstrument(const std::string& folder) : m_folder(folder)
{
    const char* old = getenv(kSupportVariable);
    m_putBack = [hadOld = old != nullptr, old = std::string(old ? old : "")]
    {
        if (hadOld)
            setenv(kSupportVariable, old.c_str(), 1);
        else
            unsetenv(kSupportVariable);
    };
    setenv(kSupportVariable, folder.c_str(), 1);
    m_ready = MakeFolders(folder + "/Spectrasonics/SAGE");
}

std::string TestInstrument::Libraries() const
{
    return m_folder + "/Spectrasonics/SAGE/SAGE Libraries/";
}
