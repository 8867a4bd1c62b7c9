#pragma once

// A finding of a fuzz target: the fuzzer stops on the trap and keeps the input.
inline void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}
