// XButton with the X server's three buttons and pictures from PNG files.
#include <string>

#include "ControlTestX11.h"
#include "GuiTestX11.h"
#include "TempFolder.h"
#include "XButton.h"
#include "XPic.h"

using namespace guitest;
using namespace ctltest;

// Each of the three X buttons gets a press and release in the middle of the button. Across the
// whole log, exactly one command 3 must appear per mouse button, three in all.
TEST(XButtonX11, AnyMouseButtonPresses)
{
    // The middle button too, which only the X11 half takes.
    TestWindow window(0, 200, 60);
    new XButton(&window, XRect(10, 10, 99, 29), 3);
    window.Show();
    Pump();
    for (unsigned int button : {Button1, Button2, Button3})
    {
        SendButton(&window, true, 50, 20, button);
        SendButton(&window, false, 50, 20, button);
    }
    Pump();
    int commands = 0;
    for (const std::string& e : window.log)
        commands += e == "command 3 0 0";
    EXPECT_EQ(commands, 3);
}

TEST(XButtonPictures, PictureReplacesTheLabel)
{
    TempFolder temp;
    const std::string folder = temp.Path();
    const XColor kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);
    std::string up = folder + "/up.png", down = folder + "/down.png";
    ASSERT_TRUE(WritePng(up, 10, 6, kGreen));
    ASSERT_TRUE(WritePng(down, 10, 6, kBlue));
    ASSERT_TRUE(XPic::SetFolder(folder.c_str()));

    struct Case
    {
        const char* name;
        const char* pressedPic;
        XColor pressedColour;
    } cases[] = {
        {"two pictures", "down.png", kBlue},
        {"one picture", nullptr, kGreen},
        {"pressed picture missing", "none.png", kGreen},
    };
    // When the pressed picture is null or fails to load, the pressed state shows the up picture.
    for (const Case& c : cases)
    {
        TestWindow window(0, 200, 60);
        XButton* pButton = new XButton(&window, XRect(10, 10, 99, 29), 3); // 90 x 20
        pButton->SetLabel("Label");
        pButton->SetPic("up.png", c.pressedPic);
        window.Show();
        Pump();
        // At ((90 - 10) / 2, (20 - 6) / 2 - 1) = (40, 6), i.e. window (50, 16)-(59, 21).
        EXPECT_EQ(
            Find(&window, XRect(10, 10, 99, 29), [&](const XColor& px) { return px == kGreen; }),
            XRect(50, 16, 59, 21))
            << c.name;
        // No dark pixel in the face, inset 3 pixels from its edge, means the label is not drawn
        // under the picture.
        EXPECT_FALSE(
            Found(Find(&window, XRect(13, 13, 96, 26),
                       [](const XColor& px) { return px.red() < 100 && px.green() < 100; })))
            << c.name; // no label
        // Pressed, the picture moves one pixel right and down, from (50, 16) to (51, 17).
        pButton->SetValueInt(1, false);
        EXPECT_EQ(Find(&window, XRect(10, 10, 99, 29),
                       [&](const XColor& px) { return px == c.pressedColour; }),
                  XRect(51, 17, 60, 22))
            << c.name;
        // Disabled, the picture looks the same.
        pButton->SetValueInt(0, false);
        // With the value back to 0, the disabled button shows the up picture in the same place.
        pButton->Disable();
        EXPECT_EQ(
            Find(&window, XRect(10, 10, 99, 29), [&](const XColor& px) { return px == kGreen; }),
            XRect(50, 16, 59, 21))
            << c.name;
    }

    // A picture that fails to load leaves the label.
    TestWindow window(0, 200, 60);
    XButton* pButton = new XButton(&window, XRect(10, 10, 99, 29), 3);
    pButton->SetLabel("Label");
    // none.png does not exist in the folder, so the label stays. Some pixel in the face with red
    // below 100 is then found.
    pButton->SetPic("none.png", nullptr);
    window.Show();
    Pump();
    EXPECT_TRUE(Found(
        Find(&window, XRect(13, 13, 96, 26), [](const XColor& px) { return px.red() < 100; })));
}
