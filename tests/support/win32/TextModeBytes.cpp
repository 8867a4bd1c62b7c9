/*
 * Text mode on Windows writes each LF as CR LF, so the expected bytes are CrLf of the text.
 */
#include "TestFiles.h"

std::string TextModeBytes(const std::string& text)
{
    return CrLf(text);
}
