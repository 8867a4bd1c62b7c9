/*
 * Lets std::unique_ptr own aubio objects: AubioDeleter picks the matching del_ function by pointer
 * type, so an AubioPtr<fvec_t> is freed with del_fvec.
 */
#pragma once
#include <aubio/aubio.h>

#include <memory>

// aubio's objects, each freed by its own function.
struct AubioDeleter
{
    void operator()(fvec_t* v) const { del_fvec(v); }
    void operator()(cvec_t* c) const { del_cvec(c); }
    void operator()(aubio_fft_t* f) const { del_aubio_fft(f); }
    void operator()(aubio_onset_t* o) const { del_aubio_onset(o); }
    void operator()(aubio_filter_t* f) const { del_aubio_filter(f); }
    void operator()(aubio_pitch_t* p) const { del_aubio_pitch(p); }
};
template <class T> using AubioPtr = std::unique_ptr<T, AubioDeleter>;
