// quenzar-tool check's reading of the script, on any bytes: it must agree with the installer's
// own loading (the suites, their order and the paths of the loops they hold), place every
// finding inside the script, and read the same bytes as standard XML without harm.
#include "FuzzRequire.h"
#include "InstallScript.h"
#include "ScriptCheck.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{
const char kRoot[] = "/nonexistent-product/";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const ScriptReading reading = ReadScriptForCheck(bytes, kRoot);
    std::vector<Finding> findings = reading.findings;
    if (reading.whole)
        CompareWithStandardXml(bytes, reading, findings);

    const int lines = 1 + static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
    for (const Finding& f : findings)
    {
        Require(f.line >= 0 && f.line <= lines && f.column >= 0);
        Require(!f.message.empty());
        Require(FindingLine(f).compare(0, 12, "install.xml:") == 0);
    }

    InstallScript installer;
    const bool whole = installer.LoadScriptText(bytes, kRoot);
    Require(whole == reading.whole);
    if (!whole)
        return 0;
    Require(reading.product == installer.ProductName());
    List1<SageSuite>& list = installer.SuiteList();
    Require(size_t(list.Count()) == reading.suites.size());
    for (int i = 0; i < list.Count(); i++)
    {
        const ScriptSuite& suite = reading.suites[size_t(i)];
        const SageSuite* held = list.GetData(i);
        Require(suite.name == list.GetName(i));
        Require(size_t(held->ListedCount()) == suite.items.size());
        int j = 0;
        for (const ScriptItem& item : suite.items)
        {
            if (item.held && item.whole)
                Require(j < held->FileCount() && item.path == held->FilePath(j++));
        }
        Require(j == held->FileCount());
    }
    return 0;
}
