#pragma once
#include <cstddef>

// Text is UTF-8 inside the program. These keep it so where outside text may be something else
// and where text is cut.

// Whether the first len bytes of text are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool QorIsUtf8(const char* text, size_t len);
// The length, at most len, of the longest prefix of text that does not end inside a UTF-8
// sequence. Bytes that are no UTF-8 are left as they are.
size_t QorUtf8Whole(const char* text, size_t len);
// text read as Windows-1252 and written as UTF-8 into out (size bytes, terminated); the five
// unassigned bytes become U+FFFD. False when the result had to be cut (at a character boundary).
bool QorCp1252ToUtf8(const char* text, char* out, size_t size);
// text kept when it is UTF-8, else read as Windows-1252, in place in buf (size bytes); false
// when it had to be cut.
bool QorMakeUtf8(char* buf, size_t size);
