/*
 * Resets a sample record to defaults and, for valid records only, repairs rate, loop and pitch.
 */
#include "CSampleInfo.h"

CSampleInfo::CSampleInfo()
{
    Reset();
}

void CSampleInfo::Reset()
{
    bits = 16;
    pitch = 60;
    frequency = 44100;
    ftuno = 0;
    stuno = 0;
    kFormat = 0;
    iSmpl = 0;
    iLink = 0xFFFF;
    sType = 0;
    status = 6;
    dwSmplStart = 0;
    dwSmplEnd = 0;
    dwLoopStart = 0;
    dwLoopEnd = 0;
    loopOffset = 0;
    loopCount = 0;
    loopTuno = 0;
    playMode = 0;
    lpAdrL = 0;
    lpAdrR = 0;
    dwSeekPos = 0;
    iFolder = -1;
    m_bValid = false;
}

void CSampleInfo::Verify()
{
    // Records not marked valid are left as they are.
    if (!m_bValid)
        return;
    if (frequency < 8000 || frequency > 48000)
        frequency = 44100;
    if (loopCount == 1)
    {
        // A loop starting after its end is dropped, yet its end is still capped at dwSmplEnd.
        if (dwLoopStart > dwLoopEnd)
            loopCount = 0;
        if (dwLoopEnd > dwSmplEnd)
            dwLoopEnd = dwSmplEnd;
    }
    if (pitch > 127)
        pitch = 60;
}
