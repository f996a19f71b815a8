#include "platform/testing/PrivateXServer.h"
#include "platform/testing/TestEnvironment.h"

#include <gtest/gtest.h>

// Every border style, with and without an owner, as the window manager shows it: type,
// task-list entry, minimise action, floating on top, and the window it is kept above (none
// for a form owned by a window kept below all others).
TEST(FormWindowManager, StylesAsTheWindowManagerShowsThem)
{
    qor::testing::PrivateXServer server(qor::testing::PrivateXServer::WindowManager::Jwm);
    QOR_SKIP_WITHOUT_X_SERVER(server);
    qor::testing::ExpectProbePassed(server.RunProbe(QStringLiteral("qor_pm_form_probe")),
                                    {"window manager", "owner shown", "sizeable window", "dialog with minimise",
                                     "dialog without owner", "owned dialog", "owned dialog with minimise",
                                     "stealth dialog", "stealth", "owned sizing stealth", "frameless window",
                                     "dialog on top", "changed while shown", "on top taken back",
                                     "modal without owner", "minimised", "restored", "modal run ends",
                                     "shown again untied", "modal from a modal form",
                                     "owned by a window kept below", "modal from a form of a window kept below",
                                     "modal with no window shown"});
}
