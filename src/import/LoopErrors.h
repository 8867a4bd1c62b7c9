#pragma once
#include "QorError.h"

#include <string>

// What a result code of the decoder library or of its loader means, as one phrase.
const char* LoopErrorText(long code);
// Why a loop file could not be imported, from the importer's last result (CImportRex): "decoder
// library missing", "out of memory", "not a loop file: ...", "damaged loop file: ...".
std::string LoopFailureReason(long code);
// Why a loop file could not be read: the stream's reason when it could not open the file
// ("file missing", "path too long", "file of 2 GiB or more", ...), else the importer's.
std::string LoopReadFailure(QorErr openError, long code);
