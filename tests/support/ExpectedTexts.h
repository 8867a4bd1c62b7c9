#pragma once
// What the installer writes to its log and shows in its windows, where several tests expect the
// same text. Each log line ends with CR LF, on every platform.
#include <cstddef>
#include <string>

// ---- the log

inline std::string LogProduct(const std::string& name)
{
    return "Product: [" + name + "]\r\n";
}
inline std::string LogSuite(const std::string& name)
{
    return "  Suite: [" + name + "]\r\n";
}
// An item of the script, at the path the script's reader made of it.
inline std::string LogItem(const std::string& path)
{
    return "    " + path + "\r\n";
}
inline const std::string kLogFileNotFound = "  *** Error: File not found ***\r\n";
inline const std::string kLogTooManyFiles = "  *** Error: Too many files in suite ***\r\n";
// The first line of the conversion.
inline std::string LogConvertAllSuites(size_t suites)
{
    return "*** ConvertAllSuites(" + std::to_string(suites) + ") ***\r\n";
}
// A suite begun, with the number of items it holds.
inline std::string LogConvertSuite(const std::string& name, size_t items)
{
    return "  ConvertSuite: " + name + "(" + std::to_string(items) + ")\r\n";
}
// A loop begun, at the path the script's reader made of it.
inline std::string LogAddRexFile(const std::string& path)
{
    return "    AddRexFile: " + path + "\r\n";
}
// The failures of the conversion, each with its reason.
inline std::string LogCannotCreateSuite(const std::string& reason)
{
    return "  *** Error: Cannot create suite ***\r\n    reason: " + reason + "\r\n";
}
inline std::string LogCannotConvertFile(const std::string& reason)
{
    return "  *** Error: Cannot convert file ***\r\n    reason: " + reason + "\r\n";
}
inline std::string LogCannotWriteSuite(const std::string& reason)
{
    return "  *** Error: Cannot write suite ***\r\n    reason: " + reason + "\r\n";
}
inline const std::string kLogCancelled = "*** Installation cancelled ***\r\n";

// ---- the windows

inline const std::string kWindowTitle = "Tessary RMX Installer";
// The title of the box that ends the program before the product's name is known.
inline const std::string kCannotInstallProduct = "Error: Cannot install product";
inline std::string CannotInstall(const std::string& product)
{
    return "Error: Cannot install " + product;
}
inline const std::string kScriptNotFound =
    "Script not found, please contact Customer service at Tessary";
inline const std::string kNoInstrument = "Stylus RMX must be properly installed on this computer";
