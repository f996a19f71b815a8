// The small programs as they start, until their first window is painted: the one named by
// the definition START_PROBE_MERETH, START_PROBE_GALVIM or START_PROBE_SARNEL.
#include "bench/FirstPaint.h"

#include "platform/pm/ExtensionArrows.h"
#include "platform/pm/PmFonts.h"
#include "settings/Settings.h"

#if defined(START_PROBE_MERETH)
#include "small-programs/mereth/FullWindow.h"
using Window = mereth::TFullForm;
#elif defined(START_PROBE_GALVIM)
#include "small-programs/galvim/AddressBookWindow.h"
using Window = galvim::TForm1;
#elif defined(START_PROBE_SARNEL)
#include "small-programs/sarnel/ShellChooserWindow.h"
using Window = sarnel::TMainForm;
#endif

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
#if defined(START_PROBE_MERETH)
    mereth::SetUpApplication();
#else
    pm::UseSystemFont();
#endif
#if defined(START_PROBE_GALVIM)
    pm::UseArrowStyle();
#endif
    const FirstPaint paint;
    Window window(qor::HomeFolder() + QStringLiteral("\\"));
    window.show();
    return app.exec();
}
