// The library as a program sees it: loaded with the dynamic loader, bound by ordinal.
#include "dialogs-library/Qordlgs.h"

#include "platform/pm/MessageBox.h"
#include "platform/testing/TempDrive.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QSet>
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

struct Library {
    void* handle = nullptr;
    Library()
    {
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../libqordlgs.so");
        handle = dlopen(path.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    }
    ~Library()
    {
        if (handle)
            dlclose(handle);
    }
};

// The fixed ordinals of every export the library may carry.
const QMap<uint16_t, QString> knownOrdinals = {
    {1, "DLLVER"}, {2, "QORMESSAGEBOXOK"}, {3, "QORMESSAGEBOX"}, {4, "QORPROMPTDIALOG"},
    {5, "QORCOLORDIALOG"}, {6, "QORCOPYDIALOG"}, {7, "QOROPENFILEDIALOG"}, {8, "QORABOUTDIALOGS"},
    {9, "LOGINDLG"}, {10, "SHOWPROGRESSS"}, {11, "QORCHOOSEDIRDIALOG"}, {12, "QORAUTHORIZATIONMANAGER"},
    {13, "QORLISTDIALOG"}, {14, "RUNDIALOGS"}, {15, "RUNDIALOGR"}, {16, "QORSHUTDOWNDLG"},
    {17, "QORWPS2QOR"}, {18, "QORDISKFREE"}, {50, "SHELLEXECUTES"}, {51, "SHELLEXECUTE"},
    {52, "_SHELLEXECUTE"}, {53, "NUVAPSHUTDOWN"}, {54, "QORFOLDER"}, {100, "SHOWSAPER"},
};

} // namespace

TEST(QordlgsAbi, ExportTableMatchesNamesAndOrdinals)
{
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    using TableFn = const QorExportEntry* (*)(uint32_t*);
    auto table = reinterpret_cast<TableFn>(dlsym(lib.handle, "QORDLGS_EXPORT_TABLE"));
    ASSERT_NE(table, nullptr);
    uint32_t count = 0;
    const QorExportEntry* entries = table(&count);
    ASSERT_GE(count, 1u);
    QSet<uint16_t> seen;
    for (uint32_t i = 0; i < count; ++i) {
        const QorExportEntry& e = entries[i];
        ASSERT_TRUE(knownOrdinals.contains(e.Ordinal)) << e.Ordinal;
        EXPECT_EQ(QString::fromLatin1(e.Name), knownOrdinals.value(e.Ordinal));
        EXPECT_FALSE(seen.contains(e.Ordinal)) << "ordinal twice: " << e.Ordinal;
        seen.insert(e.Ordinal);
        EXPECT_EQ(dlsym(lib.handle, e.Name), e.Function) << e.Name;
    }
    ASSERT_TRUE(seen.contains(qordlgs::ordDLLVER));
    auto dllver = reinterpret_cast<qordlgs::FnDLLVER>(dlsym(lib.handle, "DLLVER"));
    EXPECT_EQ(dllver(), 1);
}

TEST(QorShortString, TextsRoundTripAndAreNeverCutInsideACharacter)
{
    const QString full(255, u'x');
    const QorShortString whole = qordlgs::MakeShort(full);
    EXPECT_EQ(qordlgs::FromShort(&whole), full);
    QString cyrillic;
    for (int i = 0; i < 200; ++i)
        cyrillic += QChar(0x416); // 2 bytes each
    const QorShortString s = qordlgs::MakeShort(cyrillic);
    EXPECT_EQ(s.Length, 254);
    EXPECT_EQ(qordlgs::FromShort(&s), cyrillic.left(127));
    EXPECT_EQ(qordlgs::FromShort(nullptr), QString());
    EXPECT_TRUE(qordlgs::FitsShort(full));
    EXPECT_FALSE(qordlgs::FitsShort(full + u'x'));
}

TEST(QordlgsAbi, TextExportTakesA255ByteArgumentWhole)
{
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    using TableFn = const QorExportEntry* (*)(uint32_t*);
    auto table = reinterpret_cast<TableFn>(dlsym(lib.handle, "QORDLGS_EXPORT_TABLE"));
    ASSERT_NE(table, nullptr);
    uint32_t count = 0;
    const QorExportEntry* entries = table(&count);
    qordlgs::FnQORPROMPTDIALOG prompt = nullptr;
    for (uint32_t i = 0; i < count; ++i)
        if (entries[i].Ordinal == qordlgs::ordQORPROMPTDIALOG)
            prompt = reinterpret_cast<qordlgs::FnQORPROMPTDIALOG>(entries[i].Function);
    ASSERT_NE(prompt, nullptr);

    QString def;
    for (int i = 0; i < 255; ++i)
        def += QChar(u'a' + i % 26);
    const QorShortString p = qordlgs::MakeShort(QStringLiteral("Name:"));
    const QorShortString c = qordlgs::MakeShort(QStringLiteral("Caption"));
    const QorShortString d = qordlgs::MakeShort(def);
    ASSERT_EQ(d.Length, 255);
    QorShortString result{};
    // Enter in the library's dialog, as a user would press it.
    QTimer::singleShot(0, [] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        QWidget* focus = modal->focusWidget();
        QTest::keyClick(focus ? focus : modal, Qt::Key_Return);
    });
    QorShortString* returned = prompt(&p, &c, &d, &result);
    EXPECT_EQ(returned, &result);
    EXPECT_EQ(result.Length, 255);
    EXPECT_EQ(qordlgs::FromShort(&result), def);
    // The caller's argument is left as it was.
    EXPECT_EQ(qordlgs::FromShort(&d), def);
}

namespace {

QString programsWord(const char* key, const char*)
{
    return QString::fromLatin1(key);
}

// The library's one-button box, closed with Enter.
void showBox(const Library& lib)
{
    auto box = reinterpret_cast<qordlgs::FnQORMESSAGEBOXOK>(dlsym(lib.handle, "QORMESSAGEBOXOK"));
    ASSERT_NE(box, nullptr);
    QTimer::singleShot(0, [] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        QTest::keyClick(modal, Qt::Key_Return);
    });
    const QorShortString text = qordlgs::MakeShort(QStringLiteral("Text"));
    box(&text, &text, 0);
}

} // namespace

// The library keeps its own copy of the settings layer, yet the standard message box of the
// process keeps the words of the program's hook, so that one reading of the language serves
// every box; where the program installed none, the library gives its own.
TEST(QordlgsAbi, TheStandardBoxKeepsTheProgramsWords)
{
    qor::testing::TempDrive drive;
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    pm::SetMessageBoxWordsHook(programsWord);
    showBox(lib);
    EXPECT_EQ(pm::SetMessageBoxWordsHook(nullptr), &programsWord);

    showBox(lib);
    // Taken back before the library may be unloaded.
    const pm::TMessageBoxWordsHook library = pm::SetMessageBoxWordsHook(nullptr);
    EXPECT_NE(library, nullptr);
    EXPECT_NE(library, &programsWord);
}
