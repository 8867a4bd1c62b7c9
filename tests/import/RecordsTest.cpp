/*
 * Tests the import records CSampleInfo, CKeygroupInfo and CProgramInfo. The checks cover the
 * defaults after construction and after Reset, and the repairs each Verify makes to out-of-range
 * fields. They also cover keygroup copy, equality, stereo and controller lookups, and the
 * keygroups a program holds. Most cases are tables pairing an input with its expected result, run
 * in a loop with SCOPED_TRACE or a streamed label so a failure names its row. The program tests
 * show that Verify both repairs fields and sets the valid flag, and that it reaches into every
 * keygroup added with kgNew.
 */
#include "CKeygroupInfo.h"
#include "CProgramInfo.h"
#include "CSampleInfo.h"

#include <gtest/gtest.h>

#include <functional>

TEST(CSampleInfo, FreshAndResetRecordsHoldTheDefaults)
{
    CSampleInfo fresh;
    CSampleInfo used;
    used.bits = 24;
    used.frequency = 96000;
    used.iLink = 3;
    used.dwSeekPos = 77;
    used.dwSmplEnd = 1000;
    used.iFolder = 4;
    used.status = 0;
    used.SetValid(true);
    // Reset must undo every assignment above, including the valid flag set just before it, so the
    // loop can compare both records against the same defaults.
    used.Reset();
    for (const CSampleInfo* s : {&fresh, &used})
    {
        EXPECT_EQ(16, s->bits);
        EXPECT_EQ(60, s->pitch);
        EXPECT_EQ(44100u, s->frequency);
        EXPECT_EQ(0xFFFF, s->iLink);
        EXPECT_EQ(0, s->iSmpl);
        EXPECT_EQ(0, s->sType);
        // A fresh record has status 6 and iFolder -1, not zero.
        EXPECT_EQ(6, s->status);
        EXPECT_EQ(-1, s->iFolder);
        EXPECT_EQ(0u, s->dwSmplStart);
        EXPECT_EQ(0u, s->dwSmplEnd);
        EXPECT_EQ(0u, s->dwLoopStart);
        EXPECT_EQ(0u, s->dwLoopEnd);
        EXPECT_EQ(0u, s->dwSeekPos);
        EXPECT_EQ(0u, s->lpAdrL);
        EXPECT_EQ(0u, s->lpAdrR);
        EXPECT_EQ(0, s->loopCount);
        EXPECT_FALSE(s->IsValid());
    }
}

TEST(CSampleInfo, VerifyRepairsOnlyValidRecords)
{
    struct Case
    {
        const char* what;
        bool valid;
        uint32_t frequency;
        uint16_t pitch;
        uint8_t loopCount;
        uint32_t loopStart, loopEnd, smplEnd;
        // expected
        uint32_t wantFrequency;
        uint16_t wantPitch;
        uint8_t wantLoopCount;
        uint32_t wantLoopEnd;
    };
    // Frequency outside 8000 to 48000 inclusive becomes 44100, so 7999 and 48001 are reset while
    // both bounds are kept. Pitch above 127 becomes 60. For a single loop, a start after the end
    // (21 > 20) sets loopCount to 0 and leaves the end alone. An end past the sample end (40 > 30)
    // is pulled to 30 and the loop is kept. With loopCount 2 the loop is not checked, and an
    // invalid record is left exactly as given.
    const Case cases[] = {
        {"sound record unchanged", true, 22050, 64, 1, 10, 20, 30, 22050, 64, 1, 20},
        {"rate below 8000", true, 7999, 60, 0, 0, 0, 0, 44100, 60, 0, 0},
        {"rate 8000 kept", true, 8000, 60, 0, 0, 0, 0, 8000, 60, 0, 0},
        {"rate 48000 kept", true, 48000, 60, 0, 0, 0, 0, 48000, 60, 0, 0},
        {"rate above 48000", true, 48001, 60, 0, 0, 0, 0, 44100, 60, 0, 0},
        {"pitch 127 kept", true, 44100, 127, 0, 0, 0, 0, 44100, 127, 0, 0},
        {"pitch above 127", true, 44100, 128, 0, 0, 0, 0, 44100, 60, 0, 0},
        {"loop start after end", true, 44100, 60, 1, 21, 20, 30, 44100, 60, 0, 20},
        {"loop end past sample", true, 44100, 60, 1, 10, 40, 30, 44100, 60, 1, 30},
        {"only single loops checked", true, 44100, 60, 2, 21, 40, 30, 44100, 60, 2, 40},
        {"invalid record untouched", false, 100, 200, 1, 21, 40, 30, 100, 200, 1, 40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CSampleInfo s;
        // The valid flag is set before the fields, because Verify repairs only records marked
        // valid.
        s.SetValid(c.valid);
        s.frequency = c.frequency;
        s.pitch = c.pitch;
        s.loopCount = c.loopCount;
        s.dwLoopStart = c.loopStart;
        s.dwLoopEnd = c.loopEnd;
        s.dwSmplEnd = c.smplEnd;
        s.Verify();
        EXPECT_EQ(c.wantFrequency, s.frequency);
        EXPECT_EQ(c.wantPitch, s.pitch);
        EXPECT_EQ(c.wantLoopCount, s.loopCount);
        EXPECT_EQ(c.wantLoopEnd, s.dwLoopEnd);
    }
}

TEST(CKeygroupInfo, FreshKeygroupHoldsTheDefaults)
{
    CKeygroupInfo kg;
    EXPECT_EQ(0, kg.loKey);
    EXPECT_EQ(127, kg.hiKey);
    EXPECT_EQ(0, kg.nzone);
    EXPECT_EQ(-1, kg.subId);
    EXPECT_FLOAT_EQ(1.0f, kg.klevel);
    EXPECT_FLOAT_EQ(99.0f, kg.fAmpL1);
    EXPECT_FLOAT_EQ(40.0f, kg.fAmpT3);
    EXPECT_FLOAT_EQ(60.0f, kg.fAmpT4);
    EXPECT_FLOAT_EQ(1.0f, kg.f_freq);
    EXPECT_EQ(64, kg.f_kfkey);
    EXPECT_FLOAT_EQ(0.0f, kg.fModLevl[0]);
    EXPECT_FLOAT_EQ(1.0f, kg.fModLevl[3]);
    EXPECT_FLOAT_EQ(0.2f, kg.tvf_env);
    // Every zone slot gets the defaults, not only the first nzone slots, since nzone is 0 here.
    for (const CKeygroupInfo::ZoneInfoType& z : kg.zone)
    {
        EXPECT_EQ(0xFFFF, z.iSmpl);
        EXPECT_EQ(0xFFFF, z.iLink);
        EXPECT_EQ(0, z.loVel);
        EXPECT_EQ(127, z.hiVel);
        EXPECT_FLOAT_EQ(1.0f, z.cpitch);
        EXPECT_EQ(255, z.spitch);
    }
}

TEST(CKeygroupInfo, CopiesTakeEveryZoneSlot)
{
    CKeygroupInfo kg;
    kg.nzone = 1;
    kg.loKey = 40;
    kg.fModRate[2] = 0.5f;
    // Slot 3 lies beyond nzone 1, yet both the copy and the assignment carry it, so they copy all
    // slots rather than only those in use.
    kg.zone[3].iSmpl = 9;
    kg.zone[3].zpano = -0.5f;
    CKeygroupInfo copy(kg);
    CKeygroupInfo assigned;
    assigned = kg;
    for (const CKeygroupInfo* c : {&copy, &assigned})
    {
        EXPECT_EQ(40, c->loKey);
        EXPECT_FLOAT_EQ(0.5f, c->fModRate[2]);
        EXPECT_EQ(9, c->zone[3].iSmpl);
        EXPECT_FLOAT_EQ(-0.5f, c->zone[3].zpano);
    }
}

TEST(CKeygroupInfo, StereoOnlyForLayouts3And4)
{
    const struct
    {
        uint8_t sType;
        bool stereo;
    } cases[] = {{0, false}, {1, false}, {2, false}, {3, true}, {4, true}, {5, false}};
    for (const auto& c : cases)
    {
        CKeygroupInfo kg;
        kg.zone[2].sType = c.sType;
        EXPECT_EQ(c.stereo, kg.IsStereo(2)) << int(c.sType);
        EXPECT_FALSE(kg.IsStereo(0));
    }
    CKeygroupInfo kg;
    EXPECT_FALSE(kg.IsStereo(-1));
    EXPECT_FALSE(kg.IsStereo(4));
}

TEST(CKeygroupInfo, TvfValueByController)
{
    CKeygroupInfo kg;
    kg.tvf_vel = 0.1f;
    kg.tvf_mod = 0.2f;
    kg.tvf_prs = 0.3f;
    kg.tvf_env = 0.4f;
    const struct
    {
        int ctrl;
        float value;
    } cases[] = {{5, 0.1f}, {1, 0.2f}, {3, 0.3f}, {10, 0.4f}, {0, 0.0f}, {2, 0.0f}, {11, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.value, kg.GetTvfValue(c.ctrl)) << c.ctrl;
    // A fresh keygroup is not crossfaded, and setting kQuickMode to 2 makes it so.
    EXPECT_FALSE(kg.IsCrossfaded());
    kg.kQuickMode = 2;
    EXPECT_TRUE(kg.IsCrossfaded());
}

// Equality compares loKey, hiKey and nzone, plus the sample and velocity range of each zone below
// nzone. A slot beyond nzone, klevel and a zone's pan are ignored.
TEST(CKeygroupInfo, EqualityLooksAtKeysAndZonesInUse)
{
    CKeygroupInfo base;
    base.nzone = 2;
    base.zone[0].iSmpl = 1;
    base.zone[1].iSmpl = 2;
    const struct
    {
        const char* what;
        std::function<void(CKeygroupInfo&)> change;
        bool equal;
    } cases[] = {
        {"identical", [](CKeygroupInfo&) {}, true},
        {"low key", [](CKeygroupInfo& k) { k.loKey = 1; }, false},
        {"high key", [](CKeygroupInfo& k) { k.hiKey = 100; }, false},
        {"zone count", [](CKeygroupInfo& k) { k.nzone = 1; }, false},
        {"sample of a zone in use", [](CKeygroupInfo& k) { k.zone[1].iSmpl = 7; }, false},
        {"velocity of a zone in use", [](CKeygroupInfo& k) { k.zone[0].hiVel = 100; }, false},
        {"zone not in use", [](CKeygroupInfo& k) { k.zone[2].iSmpl = 7; }, true},
        {"other fields",
         [](CKeygroupInfo& k)
         {
             k.klevel = 0.5f;
             k.zone[0].zpano = 1;
         },
         true},
    };
    for (const auto& c : cases)
    {
        // Each case starts from its own copy of base, so one case's change cannot leak into the
        // next.
        CKeygroupInfo other = base;
        c.change(other);
        EXPECT_EQ(c.equal, base == other) << c.what;
    }
}

TEST(CKeygroupInfo, VerifyClampsAndUnlinksOrphanHalves)
{
    CKeygroupInfo kg;
    kg.nzone = 3;
    kg.zone[0] = {};
    kg.zone[0].iSmpl = 5;
    kg.zone[0].iLink = 6;
    kg.zone[0].sType = 1;
    kg.zone[0].zpano = -3.0f;
    kg.zone[1].iSmpl = 6;
    kg.zone[1].iLink = 5;
    kg.zone[1].sType = 2;
    kg.zone[1].zpano = 2.0f;
    kg.zone[2].iSmpl = 8;
    kg.zone[2].iLink = 9;
    kg.zone[2].sType = 2;
    // Zones 0 and 1 name each other's sample through iLink (6 and 5), so both keep types 1 and 2.
    // Zone 2 links to sample 9, which no zone holds, so Verify sets its type to 0.
    kg.zone[3].sType = 1; // not in use: left alone
    kg.zone[3].zpano = 5.0f;
    kg.fAmpT1 = -1.0f;
    kg.fAmpT4 = -2.0f;
    kg.fAmpL0 = -5.0f;
    kg.fAmpL1 = 120.0f;
    kg.fAmpL2 = -1.0f;
    kg.f_freq = 1.5f;
    kg.fModLevl[1] = 2.0f;
    kg.fModRate[3] = -0.5f;
    // Pan in the zones in use is clamped to -1..1. The amplitude times fAmpT1 and fAmpT4 become 0
    // when negative. Of the levels, fAmpL1 is capped at 99 and fAmpL2 is raised to 0, while fAmpL0
    // keeps -5. Both f_freq and fModLevl are capped at 1, and fModRate is raised to 0.
    kg.Verify();
    EXPECT_EQ(1, kg.zone[0].sType);
    EXPECT_EQ(2, kg.zone[1].sType);
    EXPECT_EQ(0, kg.zone[2].sType);
    EXPECT_EQ(1, kg.zone[3].sType);
    EXPECT_FLOAT_EQ(-1.0f, kg.zone[0].zpano);
    EXPECT_FLOAT_EQ(1.0f, kg.zone[1].zpano);
    EXPECT_FLOAT_EQ(5.0f, kg.zone[3].zpano);
    EXPECT_FLOAT_EQ(0.0f, kg.fAmpT1);
    EXPECT_FLOAT_EQ(0.0f, kg.fAmpT4);
    EXPECT_FLOAT_EQ(-5.0f, kg.fAmpL0);
    EXPECT_FLOAT_EQ(99.0f, kg.fAmpL1);
    EXPECT_FLOAT_EQ(0.0f, kg.fAmpL2);
    EXPECT_FLOAT_EQ(1.0f, kg.f_freq);
    EXPECT_FLOAT_EQ(1.0f, kg.fModLevl[1]);
    EXPECT_FLOAT_EQ(0.0f, kg.fModRate[3]);
}

TEST(CKeygroupInfo, ZoneCountBeyondTheSlotsStaysInsideThem)
{
    CKeygroupInfo a;
    // An nzone of 200 must not lead Verify or the comparison outside the zone slots. Slot 3's pan
    // of 4 is still clamped to 1, so Verify treats that slot as in use.
    a.nzone = 200;
    a.zone[3].zpano = 4.0f;
    a.Verify();
    EXPECT_FLOAT_EQ(1.0f, a.zone[3].zpano);
    CKeygroupInfo b = a;
    EXPECT_TRUE(a == b);
}

TEST(CProgramInfo, FreshAndResetProgramsHoldTheDefaults)
{
    CProgramInfo fresh;
    CProgramInfo used;
    // kgNew adds keygroups, and Reset must empty them, so kgGetSize reads 0 afterwards.
    used.kgNew();
    used.kgNew();
    used.loKey = 1;
    used.PbendUp = 12;
    used.lfo[1].fSpeed = 9.0f;
    // Reset also clears the m_subList entry at 199, its count and the name, and the LFO speeds go
    // back to 3.
    used.m_subList[199].ipar = 4;
    used.m_subListCount = 3;
    used.pname[0] = 'x';
    used.SetValid(true);
    used.Reset();
    for (const CProgramInfo* p : {&fresh, &used})
    {
        EXPECT_EQ(0, p->kgGetSize());
        EXPECT_EQ(24, p->loKey);
        EXPECT_EQ(72, p->hiKey);
        EXPECT_EQ(2, p->PbendUp);
        EXPECT_EQ(2, p->PbendDw);
        EXPECT_FLOAT_EQ(0.75f, p->plevel);
        EXPECT_FLOAT_EQ(0.25f, p->tva_vel);
        EXPECT_FLOAT_EQ(3.0f, p->lfo[0].fSpeed);
        EXPECT_FLOAT_EQ(3.0f, p->lfo[1].fSpeed);
        EXPECT_FLOAT_EQ(0.0f, p->lfo[1].fDepth);
        EXPECT_EQ(0, p->m_subList[199].ipar);
        EXPECT_EQ(0, p->m_subListCount);
        EXPECT_EQ(0, p->pname[0]);
        EXPECT_FALSE(p->IsValid());
        EXPECT_FALSE(p->HasDimension());
        EXPECT_FALSE(p->HasCrossfade());
    }
}

TEST(CProgramInfo, VerifyRepairsAndJudges)
{
    struct Case
    {
        const char* what;
        uint8_t loKey, hiKey, pbUp, pbDw, pmidi;
        float speed;
        bool valid;
        uint8_t wantHiKey, wantPbUp, wantPbDw, wantMidi;
        float wantSpeed;
    };
    // High keys over 127 become 127, pitch bend ranges are capped at 48, pmidi is capped at 127,
    // and an LFO speed of 0 becomes 3. In the 150/200 row the high key is first lowered to 127,
    // and only then is 150 > 127 judged invalid, so the clamp runs before the key comparison.
    const Case cases[] = {
        {"defaults", 24, 72, 2, 2, 0, 3.0f, true, 72, 2, 2, 0, 3.0f},
        {"high key above 127", 24, 200, 2, 2, 0, 3.0f, true, 127, 2, 2, 0, 3.0f},
        {"low key above high key", 80, 72, 2, 2, 0, 3.0f, false, 72, 2, 2, 0, 3.0f},
        {"low key above a lowered high key", 150, 200, 2, 2, 0, 3.0f, false, 127, 2, 2, 0, 3.0f},
        {"pitch bend ranges", 24, 72, 49, 60, 0, 3.0f, true, 72, 48, 48, 0, 3.0f},
        {"pitch bend 48 kept", 24, 72, 48, 48, 0, 3.0f, true, 72, 48, 48, 0, 3.0f},
        {"midi value", 24, 72, 2, 2, 200, 3.0f, true, 72, 2, 2, 127, 3.0f},
        {"lfo speed 0", 24, 72, 2, 2, 0, 0.0f, true, 72, 2, 2, 0, 3.0f},
        {"lfo speed kept", 24, 72, 2, 2, 0, 0.5f, true, 72, 2, 2, 0, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CProgramInfo p;
        p.loKey = c.loKey;
        p.hiKey = c.hiKey;
        p.PbendUp = c.pbUp;
        p.PbendDw = c.pbDw;
        p.pmidi = c.pmidi;
        p.lfo[0].fSpeed = c.speed;
        p.lfo[1].fSpeed = c.speed;
        p.Verify();
        // Verify sets the valid flag itself, since a fresh program starts invalid but the passing
        // rows come out valid.
        EXPECT_EQ(c.valid, p.IsValid());
        EXPECT_EQ(c.wantHiKey, p.hiKey);
        EXPECT_EQ(c.wantPbUp, p.PbendUp);
        EXPECT_EQ(c.wantPbDw, p.PbendDw);
        EXPECT_EQ(c.wantMidi, p.pmidi);
        EXPECT_FLOAT_EQ(c.wantSpeed, p.lfo[0].fSpeed);
        EXPECT_FLOAT_EQ(c.wantSpeed, p.lfo[1].fSpeed);
    }
}

TEST(CProgramInfo, VerifyRunsOverEveryKeygroup)
{
    CProgramInfo p;
    for (int i = 0; i < 3; i++)
        p.kgNew()->f_freq = 5.0f;
    p.Verify();
    for (int i = 0; i < 3; i++)
        EXPECT_FLOAT_EQ(1.0f, p.kgGetAt(i)->f_freq);
}
