// Every top-level form of the suite's programs as a user sees it: under a window manager
// (the probe runs under its own X server with jwm), and laid out in both languages.
#include "tests/forms/SuiteForms.h"

#include "platform/testing/FormLayoutCheck.h"
#include "platform/testing/PrivateXServer.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace qor::testing;

TEST(SuiteFormsUnderWindowManager, BorderIconsTaskListAndMinimising)
{
    PrivateXServer server(PrivateXServer::WindowManager::Jwm);
    QOR_SKIP_WITHOUT_X_SERVER(server);
    const PrivateXServer::ProbeRun run = server.RunProbe(QStringLiteral("qor_suite_forms_probe"), {}, 120000);
    ExpectProbePassed(run, {"window manager"});
    for (const SuiteForm& row : SuiteForms()) {
        QStringList checks{QLatin1String(row.name)};
        if (row.shown.minimize && row.shown.taskList)
            checks << QLatin1String(row.name) + QStringLiteral(" minimised, in the task list")
                   << QLatin1String(row.name) + QStringLiteral(" restored from the task list");
        else if (row.shown.minimize)
            checks << QLatin1String(row.name) + QStringLiteral(" minimised, shown again");
        if (row.opens)
            checks << QLatin1String(row.name) + QStringLiteral(" opens a window above it");
        for (const QString& name : checks)
            EXPECT_TRUE(run.output.contains(QStringLiteral("PASS ") + name + u'\n')) << name.toStdString();
    }
}

class SuiteFormsFit : public ::testing::TestWithParam<const char*> {};

// No label's text wider than its box, no two controls on each other, in either language.
TEST_P(SuiteFormsFit, TextFitsAndControlsApart)
{
    SuitePrograms programs{QString::fromLatin1(GetParam())};
    for (const SuiteForm& row : SuiteForms()) {
        QWidget* form = row.show(programs);
        const QStringList faults = LayoutFaults(form);
        EXPECT_TRUE(faults.isEmpty()) << row.name << " (" << GetParam() << "):\n" << faults.join(u'\n').toStdString();
        form->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SuiteFormsFit, ::testing::Values("en_en", "ru_ru"));
