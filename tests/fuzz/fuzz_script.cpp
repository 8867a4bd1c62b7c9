// Feeds arbitrary bytes to the script reader, held in memory, walked at several depths. (The
// script loading of the installer is fuzzed beside the publisher's check, in fuzz_check_script.)
#include "PocXml.h"

#include <cstdint>
#include <string>

namespace
{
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
    PocXml::path_verify(&text[0]);
    PocXml::strtrim(&text[0]);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const int max = size ? 1 + data[0] % 64 : 1;

    PocXml xml;
    xml.OpenText(bytes);
    int budget = 100000;
    Walk(xml, 0, max, budget);
    Walk(xml, 0, 512, budget);
    Helpers(xml, bytes);

    return 0;
}
