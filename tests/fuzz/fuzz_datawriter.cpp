// The converter's data.xml writer fed by decoded loops: the input is a name (its length in the
// first byte) and a loop file. The decoder library decodes the loop; the writer describes it
// under that name as the converter would; the file must then read as standard XML, with the
// name and every slice where they belong.
#include "FuzzRequire.h"
#include "QorText.h"
#include "RexLoader.h"
#include "SageMaker.h"
#include "TempFolder.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
long Continue(long, void*)
{
    return kREXError_NoError;
}

// The folder of the file every input is written to, removed when the process ends.
TempFolder g_folder;
std::string g_path;

// A loop name as the converter forms one: the script's text as UTF-8 (Windows-1252 when it is
// not), without control characters, the leaf of the path cut at a character boundary.
std::string LoopNameFrom(const std::string& raw)
{
    std::string text;
    for (char c : raw)
    {
        if (static_cast<unsigned char>(c) >= 0x20)
            text.push_back(c);
    }
    std::vector<char> utf8(text.size() * 3 + 1);
    if (!QorIsUtf8(text.data(), text.size()))
    {
        QorCp1252ToUtf8(text.c_str(), utf8.data(), utf8.size());
        text = utf8.data();
    }
    char name[SageMaker::kLoopNameSize];
    SageMaker::BaseLoopName(("/p/" + text + ".rx2").c_str(), name);
    return name;
}

int CountElements(xmlNode* node, const char* name)
{
    int n = 0;
    for (; node; node = node->next)
    {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        n += strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
        n += CountElements(node->children, name);
    }
    return n;
}

std::string Attribute(xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Through the converter's own loader, as the installer loads the library.
    Require(REXLoadDLLFrom(REXSHARED_PATH) == kREXError_NoError);
    Require(!g_folder.Path().empty());
    g_path = g_folder / "data.xml";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size - 1 < data[0])
        return 0;
    const std::string name =
        LoopNameFrom(std::string(reinterpret_cast<const char*>(data) + 1, data[0]));
    const char* loop = reinterpret_cast<const char*>(data) + 1 + data[0];
    const long loopSize = long(size - 1 - data[0]);

    REXHandle h = 0;
    if (REXCreate(&h, loop, loopSize, Continue, nullptr) != kREXError_NoError)
        return 0;
    REXInfo info;
    Require(REXGetInfo(h, sizeof info, &info) == kREXError_NoError);
    std::vector<uint32_t> frames;
    std::vector<long> ticks;
    for (long i = 0; i < info.fSliceCount; ++i)
    {
        REXSliceInfo slice;
        Require(REXGetSliceInfo(h, i, sizeof slice, &slice) == kREXError_NoError);
        frames.push_back(uint32_t(slice.fSampleLength));
        ticks.push_back(slice.fPPQPos);
    }
    Require(REXDelete(&h) == kREXError_NoError);

    {
        SageMaker writer;
        Require(writer.OpenFile(g_path.c_str()));
        writer.OpenSuite(name.c_str());
        writer.DescribeLoop(name.c_str(), frames, ticks, info);
        writer.SageFile::CloseSuite();
        Require(writer.CloseFile());
    }

    xmlDocPtr doc = xmlReadFile(g_path.c_str(), nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    Require(doc != nullptr);
    xmlNode* suite = xmlDocGetRootElement(doc);
    Require(suite && strcmp(reinterpret_cast<const char*>(suite->name), "LOOPSUITE") == 0);
    Require(Attribute(suite, "NAME") == name);
    Require(CountElements(suite, "LOOP") == 1);
    Require(CountElements(suite, "SLICE") == int(frames.size()));
    xmlNode* first = suite->children;
    while (first && first->type != XML_ELEMENT_NODE)
        first = first->next;
    Require(first && Attribute(first, "NAME") == name && Attribute(first, "AUDIOFILENAME") == name);
    xmlFreeDoc(doc);
    return 0;
}
