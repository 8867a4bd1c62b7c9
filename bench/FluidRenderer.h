#pragma once
#include <fluidsynth.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

// One note for FluidRenderer: General MIDI program, key and velocity, from `start` for `length`
// seconds.
struct FluidNote
{
    double start = 0;
    double length = 0;
    int program = 0;
    int key = 60;
    int velocity = 100;
};

// Plays notes through fluidsynth with a SoundFont and knows when each one starts to sound.
// fluidsynth starts a note only at the start of one of its 64-frame blocks, so every note-on is
// placed on such a block; the note's sound then begins a fixed number of frames later for its
// program, key and velocity, measured once from the note played alone (Onset).
class FluidRenderer
{
  public:
    // Loads the SoundFont; Ok() says whether that worked.
    FluidRenderer(const std::string& soundFont, int rate);
    bool Ok() const { return m_font >= 0; }

    // The notes mixed to mono over `frames` frames, full scale 1.0 (fluidsynth's gain). Each
    // note's start is moved to the block it is played on. At most 15 programs at once.
    std::vector<float> Render(std::vector<FluidNote>& notes, size_t frames);

    // Frames from a note-on to the first frame at 2 % of the note's peak, played alone.
    size_t Onset(int program, int key, int velocity);

    // The frame of the block that a note-on at `seconds` is played on.
    size_t BlockFrame(double seconds) const;

  private:
    struct Deleter
    {
        void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
        void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
    };
    void Play(std::vector<float>& out, size_t from, size_t to);
    void Reset();

    int m_rate;
    std::unique_ptr<fluid_settings_t, Deleter> m_settings;
    std::unique_ptr<fluid_synth_t, Deleter> m_synth;
    int m_font = -1;
    std::map<std::tuple<int, int, int>, size_t> m_onsets;
};
