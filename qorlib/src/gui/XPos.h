#pragma once
#include <cstdint>

// A saved window position: the content bounds on the screen (right and bottom exclusive).
struct XPos
{
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
    int16_t status;
};
