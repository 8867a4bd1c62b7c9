// Feeds arbitrary bytes to the script reader, walked at several depths, and to the script
// loading that the installer and the publisher's check both use.
#include "InstallScript.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A product folder of this process: Installer/install.xml is rewritten for every input and
// the folder removed when the process ends.
std::string g_root;

void RemoveFolder()
{
    remove((g_root + "/Installer/install.xml").c_str());
    rmdir((g_root + "/Installer").c_str());
    rmdir(g_root.c_str());
}

const std::string& ProgramFolder()
{
    static std::string folder = []
    {
        char pattern[] = "/tmp/fuzz_script-XXXXXX";
        if (!mkdtemp(pattern))
            abort();
        g_root = pattern;
        std::string program = g_root + "/Installer/";
        if (mkdir(program.c_str(), 0777) != 0)
            abort();
        atexit(RemoveFolder);
        return program;
    }();
    return folder;
}

void Walk(PocXml& xml, int level, int max, int& budget)
{
    char name[512];
    while (budget-- > 0 && xml.GetTag(level, name))
    {
        for (int i = -1; i <= xml.AttrCount(); i++)
        {
            xml.AttrValFloat(i);
            xml.AttrValInt(i);
            xml.AttrNameCmp(i, name);
            xml.AttrValCmp(i, xml.AttrName(i));
        }
        xml.AttrNameIndex(name);
        if (PocXml::strmatch(name, "item") || (name[0] && name[0] < 'a'))
        {
            std::string text(static_cast<size_t>(max), 0);
            xml.GetString(&text[0], max);
        }
        else if (level < 4)
            Walk(xml, level + 1, max, budget);
    }
}

void Helpers(PocXml& xml, std::string text)
{
    text = text.c_str(); // up to the first NUL
    PocXml::file_name(text.c_str());
    xml.suite_name(text.c_str());
    xml.product_name(text.c_str());
    PocXml::file_exist(text.c_str());
    PocXml::path_verify(&text[0]);
    PocXml::strtrim(&text[0]);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& program = ProgramFolder();
    std::string script = program + "install.xml";
    FILE* file = fopen(script.c_str(), "wb");
    if (!file)
        abort();
    if (size && fwrite(data, 1, size, file) != size)
        abort();
    fclose(file);

    std::string bytes(reinterpret_cast<const char*>(data), size);
    int max = size ? 1 + data[0] % 64 : 1;

    PocXml xml;
    if (xml.OpenFile(script.c_str()))
    {
        int budget = 100000;
        Walk(xml, 0, max, budget);
        Walk(xml, 0, 512, budget);
    }
    Helpers(xml, bytes);

    InstallScript loader;
    loader.LoadScriptFrom(program.c_str(), nullptr);
    List1<SageSuite>& suites = loader.SuiteList();
    for (int i = 0; i < suites.Count(); i++)
    {
        SageSuite* suite = suites.GetData(i);
        for (int j = 0; j < suite->FileCount(); j++)
            PocXml::file_name(suite->FilePath(j));
    }
    return 0;
}
