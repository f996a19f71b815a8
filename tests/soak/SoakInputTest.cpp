// The soak's input: a seed gives its sequence again, and what it types or presses never
// reaches beyond the programs (no path, pipe or redirection for a shell, no key of the X
// server or the window manager's but Alt+Tab).
#include "tests/soak/SoakInput.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using qor::testing::SoakInput;

namespace {

QStringList Draws(quint64 seed)
{
    SoakInput input(seed);
    QStringList draws;
    for (int i = 0; i < 200; ++i) {
        draws << input.Keys().join(u' ') << input.Text() << QString::fromLatin1(input.Name().toHex())
              << QString::number(input.Weighted({5, 4, 4, 2, 6, 79}))
              << QString::number(qHash(input.Contents(input.Name())));
    }
    return draws;
}

} // namespace

TEST(SoakInput, ASeedDrawsItsSequenceAgainAndAnotherSeedAnother)
{
    EXPECT_EQ(Draws(7), Draws(7));
    EXPECT_NE(Draws(7), Draws(8));
}

TEST(SoakInput, NothingTypedOrPressedReachesBeyondThePrograms)
{
    const QRegularExpression shell(QStringLiteral("[/\\\\|<>$`&*~]"));
    const QRegularExpression foreign(QStringLiteral("ctrl\\+alt|super|alt\\+F4|BackSpace.*ctrl|Sys_Req|Print"),
                                     QRegularExpression::CaseInsensitiveOption);
    for (quint64 seed = 1; seed <= 50; ++seed) {
        SoakInput input(seed);
        for (int i = 0; i < 100; ++i) {
            const QString text = input.Text();
            EXPECT_FALSE(text.contains(shell)) << "seed " << seed << ": " << text.toStdString();
            for (const QString& key : input.Keys())
                EXPECT_FALSE(key.contains(foreign)) << "seed " << seed << ": " << key.toStdString();
            const QByteArray name = input.Name();
            EXPECT_FALSE(name.contains('/')) << name.constData();
            EXPECT_FALSE(name.isEmpty());
            EXPECT_LE(name.size(), 255);
        }
    }
}
