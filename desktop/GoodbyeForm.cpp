/*
 * Builds the good-bye form in code: a raised bevel over the whole client area, the drawn picture
 * at the left and two centred text lines beside it. The constructor ends by putting in the
 * translated texts. Each showing that is not spontaneous then moves the two lines.
 */
#include "desktop/GoodbyeForm.h"

#include "desktop/FormPictures.h"

#include "linked-dialogs/QordlgsFrame.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SysColors.h"
#include "settings/Translate.h"

#include <QLabel>
#include <QShowEvent>

namespace wex {

namespace {

// The client area is 355 x 54. The text lines start at 70, right of the 64-pixel picture placed at
// 4, and 70 + 281 = 351 leaves 4 pixels at the right.
constexpr int goodbyeWidth = 355;
constexpr int goodbyeHeight = 54;
constexpr int labelLeft = 70;
constexpr int labelWidth = 281;
constexpr int lineHeight = 14;

QLabel* line(QWidget* parent, const char* name, const QString& text, int top)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    pm::SetBoundsLeftTop(l, labelLeft, top, labelWidth, lineHeight);
    return l;
}

} // namespace

TShutdownForm::TShutdownForm() : pm::TForm(nullptr)
{
    setObjectName(QStringLiteral("ShutdownForm"));
    SetTextFit(true);
    setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
    setWindowTitle(QStringLiteral("Завершение работы"));
    SetBorderIcons(0);
    SetPosition(pm::poScreenCenter);
    SetClientSize(goodbyeWidth, goodbyeHeight);
    pm::SetColor(this, pm::RGBColor(206, 206, 206));
    setAutoFillBackground(true);

    Bevel1 = new qor::TBevel(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->SetStyle(qor::TBevel::bsRaised);
    pm::SetBoundsLeftTop(Bevel1, 0, 0, goodbyeWidth, goodbyeHeight);
    pm::SetAlign(Bevel1, pm::alClient);
    // Taller than the form: centred on its height, it shows what fits.
    Image1 = new qor::TImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->SetPicture(GoodbyePicture());
    // (54 - 64) / 2 = -5, so the picture's top lies 5 pixels above the form and its bottom 5
    // below.
    pm::SetBoundsLeftTop(Image1, 4, (goodbyeHeight - 64) / 2, 64, 64);
    // These texts only hold the places; the translated texts replace them before the constructor
    // returns.
    Label1 = line(this, "Label1", QStringLiteral("Have"), 6);
    Label2 = line(this, "Label2", QStringLiteral("fun"), 26);

    ShutdownFormOnCreate();
}

TShutdownForm::~TShutdownForm() = default;

void TShutdownForm::ShutdownFormOnCreate()
{
    // Each text is looked up by its key, with the Russian text given as its fallback.
    setWindowTitle(qor::Translate(QStringLiteral("dlgShutdownCaption"), QStringLiteral("Завершение работы")));
    Label1->setText(
        qor::Translate(QStringLiteral("wexGoodBye1"), QStringLiteral("Операционная системма OS/2 завершает")));
    Label2->setText(
        qor::Translate(QStringLiteral("wexGoodBye2"), QStringLiteral("свою работу. Приятного вам полёта.")));
}

void TShutdownForm::showEvent(QShowEvent* event)
{
    // The base class handles the show first; the lines are moved after it.
    pm::TForm::showEvent(event);
    // The show event of a showing, not the window coming back on the screen.
    if (!event->spontaneous())
        ShutdownFormOnShow();
}

void TShutdownForm::ShutdownFormOnShow()
{
    // Bottom edges 40 and 20 pixels above the form's bottom edge.
    pm::SetWindowPos(Label1, pm::Left(Label1), 40, Label1->width(), Label1->height());
    pm::SetWindowPos(Label2, pm::Left(Label2), 20, Label2->width(), Label2->height());
}

} // namespace wex
