#pragma once
// The worked example of a suite's description: "Suite1" holding "Loop1", two slices of 22050
// frames at 120 BPM in 4/4, as data.xml holds it with LF line breaks.
#include <string>

inline const char kSuiteDecl[] = "<?xml version=\"1.0\" standalone=\"no\"?>\n";
inline const char kWorkedLoop[] =
    "<LOOP START = \"0\" STOP = \"44099\" AUDIOFILENAME = \"Loop1\" NAME = \"Loop1\">\n"
    "<SLICE BEGIN = \"0\" END = \"22049\" CLASS = \"0\" />\n"
    "<SLICE BEGIN = \"22050\" END = \"44099\" CLASS = \"0\" />\n"
    "<SLICESEQ TEMPO = \"42f00000\" TICKSPERQUARTER = \"15360\" TIMESIGNUM = \"4\" "
    "TIMESIGDENOM = \"4\">\n"
    "<SLICESEQSTEP BEGIN = \"0\" END = \"30719\" SLICEINDEX = \"0\" />\n"
    "<SLICESEQSTEP BEGIN = \"30720\" END = \"61439\" SLICEINDEX = \"1\" />\n"
    "<SLICESEQSTEP BEGIN = \"61440\" END = \"-1\" SLICEINDEX = \"-1\" />\n"
    "</SLICESEQ>\n"
    "</LOOP>";

inline std::string WorkedExampleXml()
{
    return std::string(kSuiteDecl) + "<LOOPSUITE NAME = \"Suite1\">\n" + kWorkedLoop +
           "\n</LOOPSUITE>";
}
