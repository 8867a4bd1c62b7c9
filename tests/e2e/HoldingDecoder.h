#pragma once
// The platform halves of the holding decoder (tests/<os>/HoldingDecoder.cpp).

// The real decoder library's entry point of that name; null when the library or the name is
// missing.
void* RealEntry(const char* name);
// Makes the file "held" in this library's folder and returns once the test has removed it.
void HoldWhileMarked();
