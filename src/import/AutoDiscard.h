#pragma once

// The hand-over of a stream or file system to an importer. Its creator calls AutoDiscard() on
// it once before handing it over; the holder then calls AutoDiscardRelease when it lets go, and
// its own AutoDiscard() call returns true only for an object handed over that way, which it
// deletes. An object not handed over stays with its creator.
template <class T> void AutoDiscardRelease(T* p)
{
    if (p && p->AutoDiscard())
        delete p;
}
