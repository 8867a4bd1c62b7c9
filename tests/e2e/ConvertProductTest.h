#pragma once
// A whole product converted without a display: its script read as the installer reads it, every
// loop file converted into a library of the test's own through the converter the way the
// installer's run does (CreateSuite, AddRexFile for each file, CloseSuite).
#include "InstallScript.h"
#include "SageMaker.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "TestInstrument.h"
#include "library/ConvertTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace convertproduct
{
using convert::TestLoop;

// One item of the script: the loop file it names (none for a missing one), and the name it is
// installed under (empty when it must fail).
struct Entry
{
    std::string item; // as written in install.xml
    std::string file; // below the product folder, with "/" between levels
    bool exists;
    bool damaged;
    TestLoop loop;
    std::string name;
};

struct SuitePlan
{
    std::string name; // as written in install.xml
    std::string folder;
    std::vector<Entry> entries;
};

// Letters of several scripts, outside any single-byte code page.
inline const std::string kWideLetters = "Caf\xC3\xA9 Stra\xC3\x9F"
                                        "e \xE6\x97\xA5\xE6\x9C\xAC";
inline const std::string kProduct = "Tessary Grooves \xC3\x89t\xC3\xA9";

inline TestLoop Loop(int channels, int depth, uint32_t rate, std::vector<uint32_t> frames,
                     uint32_t seed)
{
    return convert::EvenLoop(channels, depth, rate, std::move(frames), seed, 11);
}

std::vector<SuitePlan> Product();

// The path with the platform's delimiter in place of "/".
std::string Native(std::string path);

class ConvertProductTest : public ::testing::Test
{
  protected:
    void SetUp() override;

    // The product's folder in the library, with a final delimiter.
    std::string Library() const;
    // The installer's run over the product: the results of AddRexFile, suite by suite.
    std::vector<std::vector<bool>> Convert();

    TempFolder m_scratch;
    TestInstrument m_instrument{m_scratch / "support"};
    std::string m_product = m_scratch / "Product";
    const std::vector<SuitePlan> m_plan = Product();
};
} // namespace convertproduct
