/*
 * Builds a product on disk and converts it the way the installer's run does. Product() plans the
 * suites and their entries. SetUp writes the converter module, every existing loop file and an
 * install.xml that names each entry. Convert then reads that script and calls CreateSuite,
 * AddRexFile for each listed file, and CloseSuite. It returns each AddRexFile result, row by row
 * per suite, for the test to check against the plan.
 */
#include "ConvertProductTest.h"

#include "QorPath.h"
#include "RexModule.h"

#include <algorithm>

namespace convertproduct
{
std::vector<SuitePlan> Product()
{
    // Mono16.rx2 is listed in two suites with the same loop, so SetUp writes that path twice with
    // the same bytes, and both suites expect the name "Mono16".
    TestLoop mono16 = Loop(1, 16, 44100, {1200, 800, 1500}, 1);
    mono16.gap = 3;
    // No slice frames: the test then expects the defaults of 2 channels, 16 bits, 44100 Hz and no
    // frame.
    TestLoop noSlices = Loop(1, 24, 48000, {}, 5);
    noSlices.gap = 40;
    TestLoop stereo24 = Loop(2, 24, 96000, {700, 900}, 2);
    stereo24.tempo = 97531;
    stereo24.num = 7;
    stereo24.den = 8;
    // Suite and item names go into the script as written here ("&amp;"), and the reader must
    // decode them to the folder and file names beside them. "gone" gets no file and Damaged gets a
    // corrupted one; both have an empty name and must fail. The two "Twin" files in one suite are
    // installed as "Twin" and "Twin(1)". "Empty" has no entry at all.
    return {
        {"Drums",
         "Drums",
         {
             {"Loops/Mono16.rx2", "Loops/Mono16.rx2", true, false, mono16, "Mono16"},
             {"Loops/Stereo24.rx2", "Loops/Stereo24.rx2", true, false, stereo24, "Stereo24"},
             {"Loops/Mono24 48k.rex", "Loops/Mono24 48k.rex", true, false,
              Loop(1, 24, 48000, {333, 334, 335}, 3), "Mono24 48k"},
             {"Loops/Stereo16 22k.rcy", "Loops/Stereo16 22k.rcy", true, false,
              Loop(2, 16, 22050, {4000}, 4), "Stereo16 22k"},
             {"Loops/NoSlices.rx2", "Loops/NoSlices.rx2", true, false, noSlices, "NoSlices"},
             {"Loops/gone.rx2", "Loops/gone.rx2", false, false, TestLoop(), ""},
             {"Loops/Long.rx2", "Loops/Long.rx2", true, false, Loop(1, 16, 44100, {1000001, 10}, 6),
              "Long"},
             {"Loops/Damaged.rx2", "Loops/Damaged.rx2", true, true, Loop(2, 16, 44100, {50}, 7),
              ""},
         }},
        {"Keys &amp; Pads",
         "Keys & Pads",
         {
             {"Loops/Rock &amp; Roll.rx2", "Loops/Rock & Roll.rx2", true, false,
              Loop(2, 16, 44100, {512, 256}, 8), "Rock & Roll"},
             {"Loops/A/Twin.rx2", "Loops/A/Twin.rx2", true, false, Loop(2, 24, 44100, {90}, 9),
              "Twin"},
             {"Loops/B/Twin.rx2", "Loops/B/Twin.rx2", true, false, Loop(1, 16, 32000, {91}, 10),
              "Twin(1)"},
             {"Loops/Mono16.rx2", "Loops/Mono16.rx2", true, false, mono16, "Mono16"},
         }},
        {kWideLetters,
         kWideLetters,
         {
             {kWideLetters + "/" + kWideLetters + ".rx2",
              kWideLetters + "/" + kWideLetters + ".rx2", true, false,
              Loop(2, 16, 44100, {300, 200}, 12), kWideLetters},
         }},
        {"Empty", "Empty", {}},
    };
}

std::string Native(std::string path)
{
    // Each "/" becomes the platform's delimiter, e.g. "Loops/A/Twin.rx2" keeps its levels on
    // either platform.
    std::replace(path.begin(), path.end(), '/', kQorPathDelim);
    return path;
}

void ConvertProductTest::SetUp()
{
    ASSERT_TRUE(m_instrument.Ready());
    const std::string program = m_product + kQorPathDelim + "Installer";
    ASSERT_TRUE(MakeFolders(program));
    ASSERT_TRUE(
        WriteFile(program + kQorPathDelim + RexModule::FileName(), ReadFile(REXSHARED_PATH)));

    std::string script = "<?xml version=\"1.0\"?>\n<product name='" + kProduct + "'>\n";
    for (const SuitePlan& suite : m_plan)
    {
        script += "  <suite name='" + suite.name + "'>\n";
        for (const Entry& e : suite.entries)
        {
            // The item text is inserted raw, so entity references reach the reader undecoded.
            script += "    <item>" + e.item + "</item>\n";
            // A missing file still gets its item in the script.
            if (!e.exists)
                continue;
            const std::string path = Native(m_product + "/" + e.file);
            // The text before the last delimiter is the file's folder, e.g. Product/Loops/A for
            // Loops/A/Twin.rx2.
            ASSERT_TRUE(MakeFolders(path.substr(0, path.rfind(kQorPathDelim))));
            loopbytes::Bytes bytes = LoopFile(e.loop);
            if (e.damaged)
                bytes[bytes.size() - 2] ^= 0x10;
            ASSERT_TRUE(WriteFile(path, std::string(bytes.begin(), bytes.end())));
        }
        script += "  </suite>\n";
    }
    // A License element follows the product at top level.
    script += "</product>\n<License>Terms.</License>\n";
    ASSERT_TRUE(WriteFile(program + kQorPathDelim + "install.xml", script));
}

std::string ConvertProductTest::Library() const
{
    return m_instrument.UserLibraries() + kProduct + kQorPathDelim;
}

std::vector<std::vector<bool>> ConvertProductTest::Convert()
{
    std::vector<std::vector<bool>> results;
    InstallScript script;
    EXPECT_TRUE(script.LoadScriptFrom((m_product + kQorPathDelim + "Installer").c_str(), nullptr));
    EXPECT_EQ(kProduct, script.ProductName());
    SageMaker maker;
    EXPECT_TRUE(maker.InitFolder());
    EXPECT_TRUE(maker.InitImport());
    List1<SageSuite>& list = script.SuiteList();
    // One row per suite, even with no file, so the rows line up with the plan's suites.
    for (int i = 0; i < list.Count(); i++)
    {
        results.emplace_back();
        SageSuite* suite = list.GetData(i);
        EXPECT_TRUE(maker.CreateSuite(script.ProductName(), list.GetName(i)));
        for (int j = 0; j < suite->FileCount(); j++)
            results.back().push_back(maker.AddRexFile(suite->FilePath(j)));
        EXPECT_TRUE(maker.CloseSuite());
    }
    return results;
}
} // namespace convertproduct
