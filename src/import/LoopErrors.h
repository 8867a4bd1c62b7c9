#pragma once
#include <string>

// What a result code of the decoder library or of its loader means, as one phrase.
const char* LoopErrorText(long code);
// Why a loop file could not be imported, from the importer's last result (CImportRex): "decoder
// library missing", "out of memory", "not a loop file: ...", "damaged loop file: ...".
std::string LoopFailureReason(long code);
