#pragma once
#include <functional>
#include <string>

// The instrument installed for one test below a folder of the test's own: its
// "Spectrasonics/SAGE" folder made there and the library's locator pointed at it (the support
// folder on Linux, the registry's Program Files folder on Windows). The locator's setting is
// put back at the end.
class TestInstrument
{
  public:
    explicit TestInstrument(const std::string& folder);
    ~TestInstrument();
    TestInstrument(const TestInstrument&) = delete;
    TestInstrument& operator=(const TestInstrument&) = delete;

    // Whether the instrument's folder could be made.
    bool Ready() const { return m_ready; }
    // The instrument's "SAGE Libraries" folder, with a final delimiter.
    std::string Libraries() const;
    // The folder of the products' libraries in it, with a final delimiter.
    std::string UserLibraries() const;

  private:
    std::string m_folder;
    bool m_ready = false;
    // Puts the locator's earlier setting back.
    std::function<void()> m_putBack;
};
