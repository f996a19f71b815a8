#include "desktop/IconNavigation.h"

#include <gtest/gtest.h>

using namespace wex;

// A cross of icons, one far off to the right and one further down.
TEST(IconNavigation, ArrowsGoToTheNearestIconThatWay)
{
    //        0:(100,0)
    // 1:(0,100)  2:(100,100)  3:(200,100)   5:(400,110)
    //        4:(100,200)
    //                             6:(300,300)
    const QVector<QPoint> centres = {{100, 0}, {0, 100}, {100, 100}, {200, 100}, {100, 200}, {400, 110}, {300, 300}};
    const struct {
        int from;
        TIconDirection direction;
        int to;
    } cases[] = {
        {2, TIconDirection::Up, 0},    {2, TIconDirection::Left, 1}, {2, TIconDirection::Right, 3},
        {2, TIconDirection::Down, 4},  {3, TIconDirection::Right, 5}, {0, TIconDirection::Up, -1},
        {3, TIconDirection::Down, 4},  {5, TIconDirection::Right, -1}, {4, TIconDirection::Right, 3},
        // Nothing within 45 degrees above 5: the nearest icon further up at all, a step
        // across counting twice.
        {5, TIconDirection::Up, 3},
        // With no current icon, the one nearest the top-left corner.
        {-1, TIconDirection::Down, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IconInDirection(centres, c.from, c.direction), c.to) << c.from << " " << int(c.direction);
    EXPECT_EQ(IconInDirection({}, -1, TIconDirection::Left), -1);
}

TEST(IconNavigation, ALetterGoesToTheNextCaptionOfThatLetterRoundToTheFirst)
{
    const QStringList captions = {"Editor", "  eMail", "Files", "Ёлка", "ёж", "", "Elm"};
    const struct {
        int from;
        char16_t letter;
        int to;
    } cases[] = {
        {-1, u'e', 0}, {0, u'E', 1}, {1, u'e', 6}, {6, u'e', 0}, {0, u'f', 2}, {2, u'f', 2},
        {0, u'ё', 3},  {3, u'Ё', 4}, {0, u'z', -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IconByLetter(captions, c.from, QChar(c.letter)), c.to) << c.from << " " << char(c.letter);
}
