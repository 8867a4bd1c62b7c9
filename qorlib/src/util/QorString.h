#pragma once
#include <cstddef>

// Bounded copies into fixed-size text buffers. Every copy of text into a char array of the
// program goes through these, so an over-long text is cut, never written past its buffer.

// Copies src into dst (size bytes, terminator included), cut when it does not fit.
// Returns the length of src, so a result >= size tells the caller the text was cut.
size_t QorStrCopy(char* dst, size_t size, const char* src);

// Appends src to the text already in dst, cut when it does not fit. Returns the length the
// whole text would have had; a result >= size means it was cut.
size_t QorStrAppend(char* dst, size_t size, const char* src);

// Copies src into dst only when it fits whole; otherwise dst is left unchanged and the result
// is false. For paths, which are never cut: a cut path names another file.
[[nodiscard]] bool QorStrCopyWhole(char* dst, size_t size, const char* src);

// Appends src only when the whole result fits; otherwise dst is unchanged and the result is false.
[[nodiscard]] bool QorStrAppendWhole(char* dst, size_t size, const char* src);

// Copies at most n bytes of src (fewer when src ends first), cut to fit dst.
size_t QorStrCopyN(char* dst, size_t size, const char* src, size_t n);
