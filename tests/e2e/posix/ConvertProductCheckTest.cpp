// quenzar-tool check must have foreseen what the installation of the product does.
#include "ChildProcess.h"
#include "e2e/ConvertProductTest.h"

#include <filesystem>

namespace convertproduct
{
namespace
{
namespace fs = std::filesystem;
using convert::Be32;

TEST_F(ConvertProductTest, CheckForesawTheInstallation)
{
    // Check runs before Convert, so it reports on the product before installation. The expected
    // text is then built from what Convert actually left in the library.
    const ProgramResult r = RunProgram(QZ_TOOL_PATH, {"check", m_product, "--json"});
    Convert();
    EXPECT_EQ(1, r.status) << r.err;

    // What the library now holds, suite by suite.
    std::string expected =
        "{\"product\":\"" + kProduct + "\",\"errors\":2,\"warnings\":1,\"suites\":[";
    for (size_t s = 0; s < m_plan.size(); s++)
    {
        const SuitePlan& suite = m_plan[s];
        const std::string folder = Library() + suite.folder + "/";
        long long frames = 0;
        long long bytes = 0;
        // Tree gives paths relative to folder, with folders ending in '/'. Those are skipped, so
        // bytes counts files only.
        for (const std::string& rel : Tree(folder))
        {
            if (rel.back() == '/')
                continue;
            bytes += (long long)fs::file_size(folder + rel);
            // Only files named Audio add frames: a big-endian 32-bit count read at byte 22 of
            // each.
            if (rel.size() > 6 && rel.compare(rel.size() - 6, 6, "/Audio") == 0)
                frames += Be32(ReadFile(folder + rel), 22);
        }
        std::string missing, failed, renamed;
        for (const Entry& e : suite.entries)
        {
            const std::string path = fs::canonical(m_product).string() + "/" + e.file;
            // Each entry lands in at most one list: missing first, then damaged, then the one
            // named Twin(1).
            if (!e.exists)
                missing += (missing.empty() ? "\"" : ",\"") + path + "\"";
            else if (e.damaged)
                failed += (failed.empty() ? "" : ",") + std::string("{\"path\":\"") + path +
                          "\",\"reason\":\"checksum mismatch: the audio is corrupt\"}";
            else if (e.name == "Twin(1)")
                renamed += "{\"path\":\"" + path + "\",\"as\":\"Twin(1)\"}";
        }
        // Suites after the first get a leading comma. The beyond64 and refused lists are expected
        // to be empty for every suite.
        expected += std::string(s ? "," : "") + "{\"name\":\"" + suite.folder +
                    "\",\"files\":" + std::to_string(suite.entries.size()) + ",\"missing\":[" +
                    missing + "],\"beyond64\":[],\"failed\":[" + failed + "],\"renamed\":[" +
                    renamed + "],\"refused\":[],\"frames\":" + std::to_string(frames) +
                    ",\"bytes\":" + std::to_string(bytes) + "}";
    }
    EXPECT_EQ(expected + "]}\n", r.out);
}
} // namespace
} // namespace convertproduct
