// Feeds arbitrary bytes to the script reader, held in memory, walked at several depths. (The
// script loading of the installer is fuzzed beside the publisher's check, in fuzz_check_script.)
#include "PocXml.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// text holds exactly max bytes, so a write past what GetString may fill is caught.
void Walk(PocXml& xml, int level, std::vector<char>& text, int& budget)
{
    const int max = static_cast<int>(text.size());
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
            xml.GetString(text.data(), max);
        else if (level < 4)
            Walk(xml, level + 1, text, budget);
    }
}

void Helpers(PocXml& xml, const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data),
                     strnlen(reinterpret_cast<const char*>(data), size));
    PocXml::file_name(text.c_str());
    xml.suite_name(text.c_str());
    xml.product_name(text.c_str());
    PocXml::path_verify(&text[0]);
    PocXml::strtrim(&text[0]);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> small(size ? 1 + data[0] % 64 : 1);
    std::vector<char> large(512);

    PocXml xml;
    xml.OpenText(std::string(reinterpret_cast<const char*>(data), size));
    int budget = 100000;
    Walk(xml, 0, small, budget);
    Walk(xml, 0, large, budget);
    Helpers(xml, data, size);

    return 0;
}
