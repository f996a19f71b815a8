/*
 * Lets a test drive modal dialogs and set up their files. ModalScript polls every 10 ms for the
 * active modal TForm. When the form's object name matches the first queued step, it runs that step
 * from a zero-delay single shot, so a step that opens a further modal window does not stop the
 * polling. Forms whose step is still running are kept in m_busy and skipped. An idle counter fails
 * the test and cancels every visible form once nothing has happened for the limit. The free
 * functions wrap QTest input, and HomeDrive puts the qor home folders and general.cfg on a
 * temporary drive.
 */
#include "linked-dialogs/tests/LinkedDialogsTesting.h"

#include "controls/qorFileBox.h"
#include "platform/pm/Geometry.h"
#include "platform/testing/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace linked_testing {

namespace {

constexpr int kTickMs = 10;
// At kTickMs = 10 ms a tick, 1000 ticks make the 10 s limit.
constexpr int kMaxIdleTicks = 1000; // 10 s

} // namespace

ModalScript::ModalScript()
{
    m_timer.setInterval(kTickMs);
    // The timer starts here, so polling begins at once and a step added with on() later is picked
    // up on the next tick.
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    m_timer.start();
}

ModalScript::~ModalScript() = default;

ModalScript& ModalScript::on(const QString& objectName, std::function<void(pm::TForm*)> act)
{
    m_steps.append({objectName, std::move(act)});
    return *this;
}

namespace {

// Called only after a failure. It gives every visible top-level TForm cmCancel so that nothing is
// left waiting on the dialogs.
void CancelEveryForm()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<pm::TForm*>(w); form && form->isVisible())
            form->SetModalResult(pm::cmCancel);
}

} // namespace

void ModalScript::tick()
{
    auto* modal = qobject_cast<pm::TForm*>(QApplication::activeModalWidget());
    if (m_steps.isEmpty()) {
        // A window that nobody acts on any more would keep the test waiting for ever.
        m_idleTicks = modal && !m_busy.contains(modal) ? m_idleTicks + 1 : 0;
        // With no steps left, the count grows only while a modal window is up that no running step
        // owns. The 1001st such tick fails the test.
        if (m_idleTicks > kMaxIdleTicks) {
            ADD_FAILURE() << "a modal window stayed open: " << modal->objectName().toStdString();
            CancelEveryForm();
            m_idleTicks = 0;
        }
        return;
    }
    // A window whose step is still running (it opened another modal window) waits.
    const bool matches = modal && modal->isVisible() && !m_busy.contains(modal)
                         && modal->objectName() == m_steps.first().name;
    if (!matches) {
        // Past the limit the remaining steps are dropped, so pending() then reports 0.
        if (++m_idleTicks > kMaxIdleTicks) {
            ADD_FAILURE() << "no modal window for the step " << m_steps.first().name.toStdString();
            m_steps.clear();
            CancelEveryForm();
        }
        return;
    }
    m_idleTicks = 0;
    // The QPointer lets the deferred call see whether the form was destroyed first. The raw
    // pointer serves only as the m_busy key.
    QPointer<pm::TForm> form = modal;
    // Acted on from a call of its own: a window the step opens runs a modal loop of its
    // own, inside which this timer goes on ticking.
    m_busy.insert(modal);
    // takeFirst removes the step now, so the next tick already looks for the following step's
    // window while this one runs.
    QTimer::singleShot(0, [this, act = m_steps.takeFirst().act, form, modal] {
        if (form)
            act(form);
        m_busy.remove(modal);
    });
}

void PressKey(pm::TForm* form, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focus = form->focusWidget();
    QTest::keyClick(focus ? focus : form, key, modifiers);
}

void TypeText(QWidget* widget, const QString& text)
{
    QTest::keyClicks(widget, text);
}

void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

void Focus(QWidget* widget)
{
    widget->window()->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

HomeDrive::HomeDrive(bool pictures)
{
    // The settings folder is made in every case. The pictures are copied only when asked for.
    drive.mkdir(QStringLiteral("qor/QORConf"));
    if (!pictures)
        return;
    const QDir shipped(qor::testing::sourceDir() + QStringLiteral("/home/Bitmaps/dialogs"));
    drive.mkdir(QStringLiteral("qor/Bitmaps/dialogs"));
    for (const QString& name : shipped.entryList({QStringLiteral("*.bmp")}, QDir::Files))
        QFile::copy(shipped.filePath(name), drive.host(QStringLiteral("qor/Bitmaps/dialogs/") + name));
}

QStringList Captions(const qor::TQORListBox* list)
{
    QStringList out;
    for (int i = 0; i < list->GetCount(); ++i)
        out << list->GetItem(i)->GetCaption();
    return out;
}

void ClickEntry(qor::TQORListBox* list, const QString& caption, bool twice)
{
    // A caption that is not listed gives -1. The assertion then fails and returns from this
    // helper.
    const int index = int(Captions(list).indexOf(caption));
    ASSERT_GE(index, 0) << caption.toStdString();
    const pm::TRect r = list->QueryRecordRect(list->GetItem(index)->Record(), pm::CMA_TEXT);
    ASSERT_FALSE(r.IsEmpty()) << caption.toStdString();
    // Aims at the centre of the entry's text rectangle. The point is shifted by the viewport's
    // offset because the clicks go to the viewport.
    const QPoint at = pm::QtPoint(list, pm::TPoint{(r.Left + r.Right) / 2, (r.Bottom + r.Top) / 2})
                      - list->viewport()->geometry().topLeft();
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

void HomeDrive::Config(const QStringList& lines) const
{
    QByteArray data;
    // Each line is written as UTF-8 with CR LF. An empty list leaves an empty file.
    for (const QString& line : lines)
        data += line.toUtf8() + "\r\n";
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), data);
}

} // namespace linked_testing
