// A program that loads the library itself once it has started: the library is found and its
// exports bound by ordinal, and a program's table is bound once, at its first use or when
// the program asks.
#include "dialogs-library/LibraryLoading.h"

#include <gtest/gtest.h>

using qordlgs::TImportsAtFirstUse;

namespace {

struct TTable {
    qordlgs::FnQORMESSAGEBOXOK QORMESSAGEBOXOK = nullptr;
};

int binds = 0;

uint16_t FakeBox(const QorShortString*, const QorShortString*, uint32_t)
{
    return 0;
}

bool BindFromLibrary(TTable* table, QString* missing)
{
    ++binds;
    const uint16_t ordinals[] = {qordlgs::ordQORMESSAGEBOXOK};
    void* functions[1] = {};
    if (!qordlgs::LoadAndBindImports(ordinals, 1, functions, missing))
        return false;
    table->QORMESSAGEBOXOK = reinterpret_cast<qordlgs::FnQORMESSAGEBOXOK>(functions[0]);
    return true;
}

bool BindAnOrdinalTheLibraryLacks(TTable* table, QString* missing)
{
    ++binds;
    table->QORMESSAGEBOXOK = &FakeBox;
    const uint16_t ordinals[] = {qordlgs::ordQORMESSAGEBOXOK, 99};
    void* functions[2] = {};
    return qordlgs::LoadAndBindImports(ordinals, 2, functions, missing);
}

} // namespace

TEST(LibraryLoading, TheLibraryIsLoadedAndItsOrdinalsBound)
{
    const uint16_t ordinals[] = {qordlgs::ordQORMESSAGEBOXOK, qordlgs::ordQORABOUTDIALOGS};
    void* functions[2] = {};
    QString missing;
    ASSERT_TRUE(qordlgs::LoadAndBindImports(ordinals, 2, functions, &missing)) << missing.toStdString();
    EXPECT_NE(functions[0], nullptr);
    EXPECT_NE(functions[1], nullptr);
    EXPECT_NE(functions[0], functions[1]);
}

TEST(LibraryLoading, ATableIsBoundOnceAtItsFirstUseOrWhenAsked)
{
    // Given bound (or with fakes), it is never bound again.
    binds = 0;
    TImportsAtFirstUse<TTable> given(TTable{&FakeBox});
    EXPECT_TRUE(given.Bind(nullptr));
    EXPECT_EQ(given.Get().QORMESSAGEBOXOK, &FakeBox);
    EXPECT_EQ(binds, 0);

    // Bound at the first use, once.
    TImportsAtFirstUse<TTable> later = TImportsAtFirstUse<TTable>::Later(&BindFromLibrary);
    EXPECT_EQ(binds, 0);
    EXPECT_NE(later.Get().QORMESSAGEBOXOK, nullptr);
    EXPECT_TRUE(later.Bind(nullptr));
    EXPECT_EQ(binds, 1);

    // Bound when asked; one that cannot be bound stays empty, and says so each time asked.
    binds = 0;
    TImportsAtFirstUse<TTable> lacking = TImportsAtFirstUse<TTable>::Later(&BindAnOrdinalTheLibraryLacks);
    QString missing;
    EXPECT_FALSE(lacking.Bind(&missing));
    EXPECT_EQ(missing, QStringLiteral("QORDLGS: ordinal 99 is missing"));
    EXPECT_EQ(lacking.Get().QORMESSAGEBOXOK, nullptr);
    missing.clear();
    EXPECT_FALSE(lacking.Bind(&missing));
    EXPECT_FALSE(missing.isEmpty());
    EXPECT_EQ(binds, 1);
}
