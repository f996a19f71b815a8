// A document's recovery copy: when it is due, written by the program's copy writer on its own
// thread with the newest text winning, taken back by a save while it is written, and a text
// too large for a copy told once and given none.
#include "settings/DocumentRecovery.h"
#include "settings/RecoveryCopyWriter.h"

#include "platform/os/RecoveryCopies.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"
#include "platform/testing/Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace std::chrono_literals;
using qor::TDocumentRecovery;
using qor::TRecoveryContent;
using qor::testing::kWaitLimitMs;
using qor::testing::ScopedEnv;
using qor::testing::TempDrive;

namespace {

const QString Folder = QStringLiteral("C:\\qor\\QORConf\\Recovery");

// A text whose write waits, once its first byte is out, until the test lets it go on; a
// write taken back meanwhile ends there.
class HeldText : public os2::RecoveryText {
public:
    explicit HeldText(QByteArray text) : m_text(std::move(text)) {}
    qint64 Size() const override { return m_text.size(); }
    bool Write(const Piece& write) const override
    {
        if (!write(m_text.constData(), 1))
            return false;
        std::unique_lock lock(m_mutex);
        m_started = true;
        m_changed.notify_all();
        // A piece of nothing between the waits: the writer's stop ends the write there.
        while (!m_released) {
            m_changed.wait_for(lock, 10ms);
            if (!write(m_text.constData(), 0))
                return false;
        }
        return write(m_text.constData() + 1, m_text.size() - 1);
    }
    bool Started() const
    {
        std::lock_guard lock(m_mutex);
        return m_started;
    }
    void Release() const
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    QByteArray m_text;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    mutable bool m_started = false;
    mutable bool m_released = false;
};

// A text as large as no copy may be; never written.
class HugeText : public os2::RecoveryText {
public:
    qint64 Size() const override { return qor::MaxRecoveryCopySize; }
    bool Write(const Piece&) const override
    {
        ADD_FAILURE() << "a text too large for a copy was written";
        return false;
    }
};

class DocumentRecovery : public ::testing::Test {
protected:
    DocumentRecovery() { drive.mkdir(QStringLiteral("qor/QORConf")); }

    std::unique_ptr<TDocumentRecovery> Make()
    {
        return std::make_unique<TDocumentRecovery>(
            Folder, QStringLiteral("editor"),
            [this]() -> std::optional<TRecoveryContent> {
                TRecoveryContent content;
                content.copy.document = QStringLiteral("C:\\a.txt");
                content.text = text;
                return content;
            },
            notice, writer);
    }

    // A document whose pause's copy is being written, held on the writer's thread.
    std::unique_ptr<TDocumentRecovery> WhileTheCopyIsHeld(const std::shared_ptr<HeldText>& held)
    {
        text = held;
        auto recovery = Make();
        recovery->Changed();
        EXPECT_TRUE(QTest::qWaitFor([&] { return held->Started(); }, kWaitLimitMs)) << "the pause's write never began";
        return recovery;
    }

    QStringList Entries() const
    {
        return QDir(drive.host(QStringLiteral("qor/QORConf/Recovery")))
            .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    QByteArray CopyText(const TDocumentRecovery& recovery) const
    {
        os2::RecoveryCopy copy;
        bool incomplete = false;
        if (recovery.CopyName().isEmpty()
            || !os2::DecodeRecoveryCopy(drive.read(QStringLiteral("qor/QORConf/Recovery/") + recovery.CopyName()),
                                        &copy, &incomplete))
            return "<none>";
        return copy.text;
    }

    // The pause comes 3 ms after a change (30 ms at the latest): the tests wait for states.
    ScopedEnv fastClock{"QOR_FAST_CLOCK", "1000"};
    TempDrive drive;
    QStringList told;
    std::shared_ptr<qor::TRecoveryNotice> notice =
        std::make_shared<qor::TRecoveryNotice>([this](const QString& text) { told << text; });
    std::shared_ptr<const os2::RecoveryText> text;
    std::shared_ptr<qor::TRecoveryCopyWriter> writer = std::make_shared<qor::TRecoveryCopyWriter>();
};

} // namespace

TEST(RecoveryCopyDue, APauseAfterTheLastChangeAndAtTheLatestAWhileAfterTheFirst)
{
    const struct {
        int first, last, due;
    } cases[] = {
        {0, 0, 3000},          // one key: the pause after it
        {0, 1500, 4500},       // a few keys
        {0, 26000, 29000},     // steady typing, the pause still comes first
        {0, 28000, 30000},     // steady typing: at the latest
        {10000, 39000, 40000}, // the oldest change not in a copy counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(qor::RecoveryCopyDue(std::chrono::milliseconds(c.first), std::chrono::milliseconds(c.last), 3000ms,
                                       30000ms)
                      .count(),
                  c.due)
            << c.first << ' ' << c.last;
}

TEST_F(DocumentRecovery, ThePausesCopyIsWrittenOnTheWritersThreadAndTheNewestTextWins)
{
    // While the pause's copy is being written, this thread goes on.
    const auto held = std::make_shared<HeldText>("first text");
    auto recovery = WhileTheCopyIsHeld(held);
    EXPECT_TRUE(recovery->WritePending());
    text = os2::RecoveryTextOf("second, newer text");
    recovery->Changed();
    held->Release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recovery->WritePending(); }, kWaitLimitMs));
    EXPECT_EQ(CopyText(*recovery), QByteArray("second, newer text"));
    EXPECT_EQ(Entries(), QStringList{recovery->CopyName()});
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(DocumentRecovery, ASaveWhileTheCopyIsBeingWrittenLeavesNone)
{
    auto recovery = WhileTheCopyIsHeld(std::make_shared<HeldText>("typed"));
    recovery->Saved(QString());
    EXPECT_FALSE(recovery->WritePending());
    EXPECT_TRUE(Entries().isEmpty()) << Entries().join(u' ').toStdString();
    // Nothing of the write taken back comes later.
    QCoreApplication::processEvents();
    EXPECT_TRUE(recovery->CopyName().isEmpty());
    EXPECT_TRUE(Entries().isEmpty());
}

// A copy the next start could not read is not written, an older one goes, and the user hears
// of it once for the document, whether the copy was due at a pause or at the end.
TEST_F(DocumentRecovery, ATextTooLargeForACopyIsToldOnceAndHasNone)
{
    text = os2::RecoveryTextOf("small");
    auto recovery = Make();
    recovery->Changed();
    ASSERT_EQ(recovery->WriteNow(), os2::NO_ERROR);
    ASSERT_EQ(Entries().size(), 1);

    text = std::make_shared<HugeText>();
    recovery->Changed();
    EXPECT_EQ(recovery->WriteNow(), qor::RecoveryCopyTooLarge);
    EXPECT_TRUE(Entries().isEmpty()) << "the older, smaller copy stayed";
    EXPECT_TRUE(recovery->CopyName().isEmpty());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("C:\\a.txt")) && told[0].contains(QStringLiteral("256 MiB")))
        << told[0].toStdString();

    recovery->Changed();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recovery->WritePending(); }, kWaitLimitMs));
    EXPECT_EQ(recovery->WriteNow(), os2::NO_ERROR) << "nothing changed since";
    recovery->Changed();
    EXPECT_EQ(recovery->KeepAtEnd(), qor::RecoveryCopyTooLarge);
    EXPECT_EQ(told.size(), 1);
    EXPECT_TRUE(Entries().isEmpty());
}
