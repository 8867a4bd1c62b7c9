#pragma once
// quenzar-tool check, the script half: install.xml read exactly as the installer reads it, with
// the place of every element, and what the script alone tells of the installation; then the same
// bytes read as standard XML, and where the two readings part.
#include <string>
#include <vector>

// One finding, at a place of install.xml (line 0: the script as a whole).
struct Finding
{
    int line = 0;
    int column = 0;
    bool error = false;
    std::string message;
};

// An item as the installer forms its path; whole is false for a path it could not hold.
struct ScriptItem
{
    std::string path;
    bool whole = true;
    bool held = false;     // among the 64 the suite keeps
    bool absolute = false; // the script gives an absolute path, which is never found
    int line = 0;
    int column = 0;
};

// A suite of the script, merged with every later one of its name, as the installer merges them.
struct ScriptSuite
{
    std::string name;
    int line = 0;
    int column = 0;
    std::vector<ScriptItem> items;
};

// What a reader sees of the script, in its order: 'P' a product's name, 'S' a suite's name, 'I'
// an item's text, 'L' the licence (its presence only: the installer drops the line breaks of
// every text, so a licence of several lines would always differ). The values as read, uncut.
struct ScriptEntry
{
    char kind;
    std::string value;
    int line;
    int column;
    bool cut; // the installer's buffer cut it: an error of its own, not compared
};

struct ScriptReading
{
    bool whole = false; // read whole, with a product: the installer goes on to install
    std::string product;
    int productLine = 0;
    int productColumn = 0;
    std::vector<ScriptSuite> suites;
    std::vector<Finding> findings;
    std::vector<ScriptEntry> entries;
};

// Reads the script's bytes as the installer does, item paths formed under root (the product
// folder with its delimiter). The findings are those of the script itself: damage, a missing
// product or licence, absolute items, items beyond 64, repeated suites, names cut to fit,
// licences with an unknown or repeated language or without text, double-quoted attributes,
// literal "&" and bytes that are not UTF-8.
ScriptReading ReadScriptForCheck(const std::string& bytes, const std::string& root);

// Reads the same bytes as standard XML (libxml2) and adds a warning wherever it rejects them or
// reads the product's name, a suite's name or an item otherwise than the installer.
void CompareWithStandardXml(const std::string& bytes, const ScriptReading& reading,
                            std::vector<Finding>& findings);

// "install.xml:LINE:COLUMN: error: message", or without a place "install.xml: error: message".
std::string FindingLine(const Finding& finding);
