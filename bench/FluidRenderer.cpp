#include "FluidRenderer.h"

#include <algorithm>
#include <cmath>

namespace
{
const size_t kBlock = 64; // fluidsynth's block: events take effect at the next one

struct Event
{
    size_t frame;
    bool on;
    int channel;
    int key;
    int velocity;
};
} // namespace

FluidRenderer::FluidRenderer(const std::string& soundFont, int rate)
    : m_rate(rate), m_settings(new_fluid_settings())
{
    // Its messages about unused SoundFont parts say nothing about the notes played.
    for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
    if (!m_settings)
        return;
    fluid_settings_setnum(m_settings.get(), "synth.sample-rate", rate);
    // Dry, as a loop is bounced for slicing; the voices' own envelopes decide the onsets.
    fluid_settings_setint(m_settings.get(), "synth.reverb.active", 0);
    fluid_settings_setint(m_settings.get(), "synth.chorus.active", 0);
    fluid_settings_setint(m_settings.get(), "synth.polyphony", 256);
    fluid_settings_setint(m_settings.get(), "synth.threadsafe-api", 0);
    m_synth.reset(new_fluid_synth(m_settings.get()));
    if (m_synth)
        m_font = fluid_synth_sfload(m_synth.get(), soundFont.c_str(), 1);
    if (m_font == FLUID_FAILED)
        m_font = -1;
}

size_t FluidRenderer::BlockFrame(double seconds) const
{
    return size_t(std::lround(std::max(0.0, seconds) * m_rate / double(kBlock))) * kBlock;
}

void FluidRenderer::Reset()
{
    // Sounds off at once; fluidsynth's system reset would let them sound on.
    for (int channel = 0; channel < 16; ++channel)
        fluid_synth_all_sounds_off(m_synth.get(), channel);
    std::vector<float> drop;
    Play(drop, 0, 4 * kBlock);
}

void FluidRenderer::Play(std::vector<float>& out, size_t from, size_t to)
{
    std::vector<float> left(kBlock), right(kBlock);
    for (size_t at = from; at < to; at += kBlock)
    {
        // Whole blocks only: a part of one would leave fluidsynth inside its block, and every
        // later note, the next loop's too, would sound up to a block late.
        const size_t n = std::min(kBlock, to - at);
        fluid_synth_write_float(m_synth.get(), int(kBlock), left.data(), 0, 1, right.data(), 0, 1);
        for (size_t i = 0; i < n && at + i < out.size(); ++i)
            out[at + i] += 0.5f * (left[i] + right[i]);
    }
}

std::vector<float> FluidRenderer::Render(std::vector<FluidNote>& notes, size_t frames)
{
    std::vector<float> out(frames, 0.0f);
    if (!Ok())
        return out;
    Reset();
    std::vector<int> programs;
    std::vector<Event> events;
    for (FluidNote& n : notes)
    {
        auto p = std::find(programs.begin(), programs.end(), n.program);
        if (p == programs.end())
            p = programs.insert(programs.end(), n.program);
        // Channel 9 is General MIDI's drum kit.
        int channel = int(p - programs.begin());
        channel += channel >= 9 ? 1 : 0;
        const size_t on = BlockFrame(n.start);
        const size_t off = std::max(on + kBlock, BlockFrame(n.start + n.length));
        n.start = double(on) / m_rate;
        events.push_back({on, true, channel, n.key, n.velocity});
        events.push_back({off, false, channel, n.key, 0});
    }
    for (size_t c = 0; c < programs.size() && c < 15; ++c)
        fluid_synth_program_select(m_synth.get(), int(c >= 9 ? c + 1 : c), unsigned(m_font), 0,
                                   unsigned(programs[c]));
    // Offs before ons at the same frame, so that a note repeated at once sounds again.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b)
                     { return a.frame != b.frame ? a.frame < b.frame : !a.on && b.on; });
    size_t at = 0;
    for (const Event& e : events)
    {
        if (e.frame > at)
        {
            Play(out, at, e.frame);
            at = e.frame;
        }
        if (e.on)
            fluid_synth_noteon(m_synth.get(), e.channel, e.key, e.velocity);
        else
            fluid_synth_noteoff(m_synth.get(), e.channel, e.key);
    }
    if (at < frames)
        Play(out, at, frames);
    return out;
}

size_t FluidRenderer::Onset(int program, int key, int velocity)
{
    const auto id = std::make_tuple(program, key, velocity);
    const auto known = m_onsets.find(id);
    if (known != m_onsets.end())
        return known->second;
    std::vector<FluidNote> solo{{0.0, 1.0, program, key, velocity}};
    const std::vector<float> audio = Render(solo, size_t(m_rate));
    float peak = 0.0f;
    for (float s : audio)
        peak = std::max(peak, std::fabs(s));
    size_t onset = 0;
    while (onset < audio.size() && std::fabs(audio[onset]) < 0.02f * peak)
        ++onset;
    m_onsets[id] = onset;
    return onset;
}
