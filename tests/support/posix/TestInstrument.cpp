// The instrument in the per-user support folder, named by XDG_DATA_HOME.
#include "TestInstrument.h"

#include "EnvSetting.h"
#include "TestFiles.h"

#include <memory>

TestInstrument::TestInstrument(const std::string& folder) : m_folder(folder)
{
    auto setting = std::make_shared<EnvSetting>("XDG_DATA_HOME", folder.c_str());
    m_putBack = [setting]() mutable { setting.reset(); };
    m_ready = MakeFolders(folder + "/Spectrasonics/SAGE");
}

std::string TestInstrument::Libraries() const
{
    return m_folder + "/Spectrasonics/SAGE/SAGE Libraries/";
}
