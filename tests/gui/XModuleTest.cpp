/*
 * Checks XModule's numbered, typed ports. Connect links an output to another module's input only
 * when both ports exist and have the same format, int or float. Transmit then passes a value along
 * every link of that output to the target's OnReceive. Receive drops values outside an input's
 * range before OnReceive runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XModule.h"

namespace
{
// Records each delivery as "input:value", with an f before float values, so tests can compare both
// the order and the type of what arrived.
class Receiver : public XModule
{
  public:
    void OnReceive(int in, int value) override
    {
        got.push_back(std::to_string(in) + ":" + std::to_string(value));
    }
    void OnReceive(int in, float value) override
    {
        got.push_back(std::to_string(in) + ":f" + std::to_string(value));
    }
    std::vector<std::string> got;
};
} // namespace

TEST(XModule, ConnectNeedsBothPortsOfOneFormat)
{
    XModule source;
    Receiver sink;
    source.AddOutputInt(1);
    source.AddOutputFlt(2);
    sink.AddInputInt(10, 0, 0);
    sink.AddInputFlt(20, 0.0f, 0.0f);
    // Each refusal in turn: int output to float input, float output to int input, unknown output
    // 3, and unknown input 11.
    EXPECT_FALSE(source.Connect(1, &sink, 20));
    EXPECT_FALSE(source.Connect(2, &sink, 10));
    EXPECT_FALSE(source.Connect(3, &sink, 10));
    EXPECT_FALSE(source.Connect(1, &sink, 11));
    // An existing output with no links still returns true; Transmit fails only for an unknown
    // output, as output 9 shows below.
    EXPECT_TRUE(source.Transmit(1, 5));
    EXPECT_TRUE(sink.got.empty()); // no link was added by the refused connections
    EXPECT_TRUE(source.Connect(1, &sink, 10));
    EXPECT_TRUE(source.Connect(2, &sink, 20));
    EXPECT_TRUE(source.Transmit(1, 5));
    EXPECT_TRUE(source.Transmit(2, 0.5f));
    EXPECT_FALSE(source.Transmit(9, 1));
    EXPECT_EQ(sink.got, (std::vector<std::string>{"10:5", "20:f0.500000"}));
}

TEST(XModule, InputRangesDropValuesOutside)
{
    Receiver sink;
    // Inclusive range from 0 to 10: 11 and -1 are dropped, while both ends are delivered.
    sink.AddInputInt(1, 0, 10);
    // Equal bounds of 0 and 0 set no limit, so -5 and 500 both pass.
    sink.AddInputInt(2, 0, 0);
    sink.AddInputFlt(3, 0.0f, 1.0f);
    for (int v : {11, -1, 0, 10})
        sink.Receive(1, v);
    for (int v : {-5, 500})
        sink.Receive(2, v);
    for (float v : {1.5f, -0.1f, 0.25f})
        sink.Receive(3, v);
    // A value sent to an unknown input is ignored and nothing is recorded.
    sink.Receive(4, 1);
    EXPECT_EQ(sink.got, (std::vector<std::string>{"1:0", "1:10", "2:-5", "2:500", "3:f0.250000"}));
}

TEST(XModule, TransmitReachesEveryLinkInOrder)
{
    XModule source;
    Receiver a, b;
    source.AddOutputInt(1);
    a.AddInputInt(7, 0, 0);
    b.AddInputInt(8, 0, 0);
    // One output linked to two different modules; a single Transmit delivers the value once to
    // each of them.
    ASSERT_TRUE(source.Connect(1, &b, 8));
    ASSERT_TRUE(source.Connect(1, &a, 7));
    source.Transmit(1, 3);
    EXPECT_EQ(b.got, (std::vector<std::string>{"8:3"}));
    EXPECT_EQ(a.got, (std::vector<std::string>{"7:3"}));
}
