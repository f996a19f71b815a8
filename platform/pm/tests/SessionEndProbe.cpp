// Run by SessionEndTest under its own X server: what a program tells the session's end that
// asks it to close. The probe plays the asker itself, on a connection of its own, as
// Utils/Session/sessionend does: it names its window on the root and sends the window
// manager's close request.
#include "platform/pm/SessionEnd.h"
#include "platform/testing/ProbeChecks.h"
#include "platform/x11/SessionEndAnswers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace qor::testing;
using os2::x11::SessionEndAnswer;

namespace {

class Asker {
public:
    Asker()
    {
        int screen = 0;
        m_c = xcb_connect(nullptr, &screen);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_sessionEnd = atom(os2::x11::kSessionEndAtom);
        m_window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, m_root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_root, m_sessionEnd, XCB_ATOM_WINDOW, 32, 1, &m_window);
        xcb_flush(m_c);
    }
    ~Asker() { xcb_disconnect(m_c); }

    void requestClose(WId window)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = xcb_window_t(window);
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        xcb_send_event(m_c, 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(m_c);
    }

    // The answers that came so far, in order.
    const std::vector<SessionEndAnswer>& answers()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == m_sessionEnd)
                m_answers.push_back(SessionEndAnswer(message->data.data32[1]));
            free(event);
        }
        return m_answers;
    }
    void forget() { m_answers.clear(); }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : XCB_NONE;
        free(reply);
        return a;
    }

    xcb_connection_t* m_c;
    xcb_window_t m_root, m_window;
    xcb_atom_t m_sessionEnd;
    std::vector<SessionEndAnswer> m_answers;
};

// A main window whose close asks its user, in a modal dialog, when told to.
class MainWindow : public QWidget {
public:
    bool asks = false;
    QDialog* question = nullptr;

protected:

    void closeEvent(QCloseEvent* event) override
    {
        if (!asks)
            return;
        QDialog box(this);
        box.setObjectName(QStringLiteral("question"));
        box.setModal(true);
        question = &box;
        const int answer = box.exec();
        question = nullptr;
        event->setAccepted(answer == QDialog::Accepted);
    }
};

QString Described(const std::vector<SessionEndAnswer>& answers)
{
    QStringList names;
    for (SessionEndAnswer a : answers)
        names << QString::number(uint32_t(a));
    return QStringLiteral("answers: ") + names.join(u' ');
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The main window's close is what is checked; the probe goes on after it.
    app.setQuitOnLastWindowClosed(false);
    MainWindow main;
    main.resize(300, 200);
    main.show();
    pm::CloseOnSessionEnd closeOnSessionEnd(&main);
    check("shown", waitFor([&] { return main.windowHandle() && main.windowHandle()->isExposed(); }));
    Asker asker;

    // The close asks its user: heard, the question is up; Cancel refuses the end.
    main.asks = true;
    // The user's Cancel, once the question is up and told: from a timer, which runs inside the
    // question's own event loop.
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (main.question && asker.answers().size() >= 2)
            main.question->reject();
    });
    user.start();
    asker.requestClose(main.winId());
    const bool asked = waitFor([&] { return !main.question && asker.answers().size() >= 3; });
    user.stop();
    check("asks its user, then refuses",
          asked && asker.answers() == std::vector{SessionEndAnswer::Heard, SessionEndAnswer::Asking, SessionEndAnswer::Refused}
              && main.isVisible(),
          Described(asker.answers()));

    // A dialog holds the request back: busy, and the close runs once the dialog is gone.
    asker.forget();
    main.asks = false;
    QDialog held(&main);
    held.setModal(true);
    held.show();
    check("dialog shown", waitFor([&] { return QApplication::activeModalWidget() == &held; }));
    asker.requestClose(main.winId());
    check("held back: busy", waitFor([&] { return asker.answers() == std::vector{SessionEndAnswer::Busy}; }),
          Described(asker.answers()));
    check("still there while held", main.isVisible());
    held.accept();
    // Qt may close the dialog itself for the request first, which is answered as any close.
    const bool closed = waitFor([&] { return !main.isVisible(); });
    check("closes once the dialog is gone", closed && asker.answers().back() == SessionEndAnswer::Heard,
          Described(asker.answers()));
    return probeResult();
}
