#pragma once
#include <cstdlib>
#include <string>

// One environment variable set (nullptr: unset) for the life of the object, then put back as
// it was.
class EnvSetting
{
  public:
    EnvSetting(const char* name, const char* value) : m_name(name)
    {
        const char* old = getenv(name);
        m_had = old != nullptr;
        m_old = old ? old : "";
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvSetting()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    EnvSetting(const EnvSetting&) = delete;
    EnvSetting& operator=(const EnvSetting&) = delete;

  private:
    std::string m_name;
    bool m_had;
    std::string m_old;
};
