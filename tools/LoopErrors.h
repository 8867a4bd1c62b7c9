#pragma once

// What a result code of the decoder library or of its loader means, as one phrase.
const char* LoopErrorText(long code);
