// The editor window on a large text: a 100 MiB file of 1.2 million lines opened to its
// first paint, the memory it takes, and the single steps a user makes on it, each with its
// undo record and a repaint of the window.
//
// Goals: opened with the program's default options (long lines broken as the file is read)
// in at most 1.3 times the floor of the same run, which is reading the file, decoding it and
// splitting it into lines (BM_OpenWithDefaultOptions, counter ratio_to_floor), the same for a
// text of which every other line is Russian (BM_OpenHalfCyrillic) and for the text with LF
// line ends and tabs (BM_OpenLfAndTabs), in at most 1.6 bytes of
// memory per byte of the file; a replace-all of 100,000 places in at most 1 s, taken back by
// one undo step (BM_ReplaceAll100000); typing into the text while its recovery copies are
// written never leaves more than 50 ms between two keys handled
// (BM_TypingWhileRecoveryCopiesAreWritten, counter longest_gap_ms_by_writer); the
// half-Russian text in CP1251 and in UTF-16 saved unchanged byte for byte
// (BM_OpenAndSaveCp1251, BM_OpenAndSaveUtf16, counter saved_file_identical).
#include "editor/EditorWindow.h"

#include "platform/os/Paths.h"
#include "platform/os/TextCodec.h"
#include "settings/DocumentRecovery.h"
#include "settings/RecoveryCopyWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace editor;

namespace {

constexpr int LineTotal = 1200000;
constexpr qint64 TargetBytes = 100 << 20;
// Every twelfth line starts with this word: 100,000 places to replace.
constexpr int NeedleEvery = 12;
const QString Needle = QStringLiteral("needle");

// Resident memory of the process in bytes.
qint64 ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return qint64(resident) * sysconf(_SC_PAGESIZE);
}

// A program-like text: lines of words and keywords indented by blanks with CR LF line ends
// (or by tabs with LF line ends), 100 MiB in UTF-8; most lines are longer than 80 characters.
// In the half-Cyrillic text every other line is made of Russian words (two bytes a letter in
// UTF-8). In another encoding the same text follows that encoding's byte-order mark. A file
// that cannot be written whole ends the run: no benchmark means anything without it.
QString MakeTestFile(bool halfCyrillic, bool lfAndTabs = false, os2::TextEncoding encoding = os2::TextEncoding::Utf8)
{
    static QTemporaryDir dir;
    const bool utf8 = encoding == os2::TextEncoding::Utf8;
    const QString path = dir.filePath(QStringLiteral("big%1%2%3.txt")
                                          .arg(QLatin1String(halfCyrillic ? "-ru" : ""))
                                          .arg(QLatin1String(lfAndTabs ? "-lf" : ""))
                                          .arg(utf8 ? QString() : QLatin1Char('-') + os2::EncodingName(encoding)));
    const QByteArray lineEnd = lfAndTabs ? "\n" : "\r\n";
    QFile file(path);
    const auto check = [&](bool done) {
        if (!done)
            qFatal("%s could not be written: %s", qPrintable(path), qPrintable(file.errorString()));
    };
    const auto put = [&](const QByteArray& bytes) { check(file.write(bytes) == bytes.size()); };
    check(file.open(QIODevice::WriteOnly));
    put(os2::EncodingPreamble(encoding));
    // The blocks end at line ends, so each is encoded whole.
    const auto putBlock = [&](const QByteArray& block) {
        put(utf8 ? block : os2::EncodeText(QString::fromUtf8(block), encoding));
    };
    static const char* words[] = {"begin", "end", "value", "if", "then", "counter", "x", ":=", "+", "(* note *)",
                                  "procedure", "result", "42", "index", "while", "do", "line", "total"};
    static const char* russian[] = {"начало", "конец", "значение", "если", "то", "счётчик", "х", ":=", "+",
                                    "(* заметка *)", "процедура", "итог", "42", "номер", "пока", "делать",
                                    "строка", "всего"};
    constexpr int WordCount = sizeof words / sizeof *words;
    QByteArray block;
    qint64 written = 0;
    const qint64 perLine = TargetBytes / LineTotal; // bytes of a line with its line end, on average
    for (int i = 0; i < LineTotal; ++i) {
        // Lengths spread around the average; the last line takes up the difference.
        const qint64 target = i == LineTotal - 1 ? TargetBytes - written - lineEnd.size()
                                                 : perLine - lineEnd.size() + ((i * 37) % 61) - 30;
        const char* const* list = halfCyrillic && i % 2 ? russian : words;
        QByteArray line = lfAndTabs ? QByteArray(int(i % 7), '\t') : QByteArray(int(i % 7) * 2, ' ');
        if (i % NeedleEvery == 0)
            line += Needle.toLatin1() + ' ';
        for (int w = i; line.size() < target; ++w) {
            line += list[(w * 7 + i) % WordCount];
            line += ' ';
        }
        // Cut to the length, and to at most 255 characters, never inside a letter.
        int cut = int(std::min<qint64>(target, line.size()));
        while (cut > 0 && (uchar(line[cut]) & 0xC0) == 0x80)
            --cut;
        line.truncate(cut);
        while (QString::fromUtf8(line).size() > 255)
            line.chop(1);
        while (!line.isEmpty() && (uchar(line.back()) & 0xC0) == 0xC0)
            line.chop(1);
        line += lineEnd;
        written += line.size();
        block += line;
        if (block.size() > (4 << 20)) {
            putBlock(block);
            block.clear();
        }
    }
    putBlock(block);
    check(file.flush());
    return path;
}

const QString& TestFile()
{
    static const QString path = MakeTestFile(false);
    return path;
}

const QString& HalfCyrillicFile()
{
    static const QString path = MakeTestFile(true);
    return path;
}

const QString& LfAndTabsFile()
{
    static const QString path = MakeTestFile(false, true);
    return path;
}

// A keyword file with a few groups, a pair and a symbol set.
QString KeywordFile()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pascal.kw"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("h\r\nh\r\nh\r\nbegin,end,procedure,if,then,while,do\r\n$FF0000\r\nresult,total\r\n255\r\n\r\n"
               "x\r\n(*,*)\r\n$008000\r\n\r\nx\r\n+-*/:=\r\n$0000FF\r\n");
    return path;
}

// One window holding the big text, shared by the step benchmarks; it goes with the other
// windows before the application does.
TEditor2& LoadedEditor()
{
    static QPointer<TEditor2> editor;
    if (!editor) {
        editor = new TEditor2;
        editor->resize(800, 600);
        editor->show();
        QCoreApplication::processEvents();
        TNodePos end;
        editor->InsertTextFile(os2::FromHostPath(TestFile()), false, end);
        editor->ReadSyntaxFile(os2::FromHostPath(KeywordFile()), QStringLiteral("pascal"));
        editor->UndoList.Clear();
        editor->repaint();
    }
    return *editor;
}

// The frame of a caret command: one caret record for a run of movements, the block removed,
// the window redrawn when the view moved.
template <typename Step>
void CaretCommand(TEditor2& e, Step step)
{
    e.SaveCaretOnce();
    const bool scrolled = step();
    const bool removed = e.ClearBlock();
    if (scrolled || removed)
        e.RedrawRows(0, 0);
    else
        e.UpdateCaret();
    e.SetAction(uaCaret);
    e.repaint();
}

// The slowest single step of a run, as a counter (the goal is for every step).
class SlowestStep {
public:
    explicit SlowestStep(benchmark::State& state) : m_state(state) {}
    ~SlowestStep() { m_state.counters["slowest_ms"] = double(m_slowest) / 1e6; }
    void Start() { m_timer.start(); }
    void Stop() { m_slowest = std::max(m_slowest, m_timer.nsecsElapsed()); }

private:
    benchmark::State& m_state;
    QElapsedTimer m_timer;
    qint64 m_slowest = 0;
};

} // namespace

static void BM_OpenToFirstPaint(benchmark::State& state)
{
    const QString os2Path = os2::FromHostPath(TestFile());
    const qint64 fileBytes = QFile(TestFile()).size();
    malloc_trim(0);
    double ratio = 0;
    int rows = 0;
    for (auto _ : state) {
        const qint64 before = ResidentBytes();
        auto editor = std::make_unique<TEditor2>();
        editor->resize(800, 600);
        editor->show();
        QCoreApplication::processEvents();
        TNodePos end;
        editor->InsertTextFile(os2Path, false, end);
        editor->UndoList.Clear();
        editor->repaint();
        state.PauseTiming();
        if (editor->LineCount() != LineTotal + 1)
            state.SkipWithError("wrong line count");
        ratio = std::max(ratio, double(ResidentBytes() - before) / double(fileBytes));
        rows = editor->RowsPainted();
        editor.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["file_MiB"] = double(fileBytes) / (1 << 20);
    state.counters["memory_per_file_byte"] = ratio;
    state.counters["rows_painted"] = rows;
}
BENCHMARK(BM_OpenToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// What any reader of the file must do at least: read it, decode it, split it into lines.
qint64 FloorNanoseconds(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const QString text = QString::fromUtf8(bytes);
    std::vector<QStringView> lines;
    lines.reserve(LineTotal + 1);
    qsizetype start = 0;
    for (qsizetype end; (end = text.indexOf(u'\n', start)) >= 0; start = end + 1)
        lines.push_back(QStringView(text).mid(start, end - start));
    lines.push_back(QStringView(text).mid(start));
    const qint64 ns = timer.nsecsElapsed();
    benchmark::DoNotOptimize(lines.data());
    return lines.size() == size_t(LineTotal + 1) ? ns : -1;
}

// Opened as the program opens a file with its default options: long lines are broken as it
// is read (the option "Перенос строк > 80 символов" is on at start), then the first paint.
// The floor is measured in the same run; the best of the runs of each is compared.
void OpenAgainstFloor(benchmark::State& state, const QString& hostPath)
{
    const QString os2Path = os2::FromHostPath(hostPath);
    malloc_trim(0);
    qint64 bestOpen = -1;
    qint64 bestFloor = -1;
    double memory = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        const qint64 floor = FloorNanoseconds(hostPath);
        if (floor < 0)
            state.SkipWithError("the floor split a wrong line count");
        malloc_trim(0);

        const qint64 before = ResidentBytes();
        timer.start();
        auto editor = std::make_unique<TEditor2>();
        editor->resize(800, 600);
        editor->show();
        QCoreApplication::processEvents();
        editor->LoadBreakingLongLines(os2Path);
        editor->repaint();
        const qint64 open = timer.nsecsElapsed();
        state.SetIterationTime(double(open) / 1e9);

        if (editor->LineCount() <= LineTotal + 1 || editor->UndoList.Count() != 1)
            state.SkipWithError("the long lines were not broken as one undo step");
        if (editor->Encoding != os2::TextEncoding::Utf8)
            state.SkipWithError("the text was not read as UTF-8");
        // What the text holds: the allocator's free lists left by the load's work are given
        // back first (they would be reused), so that one run's figure does not depend on the
        // one before.
        malloc_trim(0);
        memory = std::max(memory, double(ResidentBytes() - before) / double(QFile(hostPath).size()));
        bestOpen = bestOpen < 0 ? open : std::min(bestOpen, open);
        bestFloor = bestFloor < 0 ? floor : std::min(bestFloor, floor);
        editor.reset();
        malloc_trim(0);
    }
    state.counters["floor_ms"] = double(bestFloor) / 1e6;
    state.counters["best_open_ms"] = double(bestOpen) / 1e6;
    state.counters["ratio_to_floor"] = double(bestOpen) / double(bestFloor);
    state.counters["memory_per_file_byte"] = memory;
}

static void BM_OpenWithDefaultOptions(benchmark::State& state)
{
    OpenAgainstFloor(state, TestFile());
}
BENCHMARK(BM_OpenWithDefaultOptions)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

static void BM_OpenHalfCyrillic(benchmark::State& state)
{
    OpenAgainstFloor(state, HalfCyrillicFile());
}
BENCHMARK(BM_OpenHalfCyrillic)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

static void BM_OpenLfAndTabs(benchmark::State& state)
{
    OpenAgainstFloor(state, LfAndTabsFile());
}
BENCHMARK(BM_OpenLfAndTabs)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// Opened as the open command opens a file (the lines kept whole), then saved unchanged: the
// time of each and the memory the text takes. The text with tabs is shown otherwise than its
// file on most of its lines.
void OpenAndSave(benchmark::State& state, const QString& hostPath)
{
    static QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("saved.txt"));
    const qint64 fileBytes = QFile(hostPath).size();
    qint64 bestOpen = -1;
    qint64 bestSave = -1;
    double memory = 0;
    bool same = true;
    for (auto _ : state) {
        QFile::remove(copy);
        QFile::copy(hostPath, copy);
        malloc_trim(0);
        const qint64 before = ResidentBytes();
        QElapsedTimer timer;
        timer.start();
        auto model = std::make_unique<TEditorModel>();
        model->LoadFromFile(os2::FromHostPath(copy));
        const qint64 open = timer.nsecsElapsed();
        malloc_trim(0);
        memory = std::max(memory, double(ResidentBytes() - before) / double(fileBytes));
        timer.start();
        if (!model->SaveToFile(model->FileName))
            state.SkipWithError("not saved");
        const qint64 save = timer.nsecsElapsed();
        state.SetIterationTime(double(open + save) / 1e9);
        bestOpen = bestOpen < 0 ? open : std::min(bestOpen, open);
        bestSave = bestSave < 0 ? save : std::min(bestSave, save);
        model.reset();
        QFile a(hostPath), b(copy);
        a.open(QIODevice::ReadOnly);
        b.open(QIODevice::ReadOnly);
        same = same && a.readAll() == b.readAll();
        malloc_trim(0);
    }
    state.counters["best_open_ms"] = double(bestOpen) / 1e6;
    state.counters["best_save_ms"] = double(bestSave) / 1e6;
    state.counters["memory_per_file_byte"] = memory;
    state.counters["saved_file_identical"] = same ? 1 : 0;
}

static void BM_OpenAndSave(benchmark::State& state)
{
    OpenAndSave(state, TestFile());
}
BENCHMARK(BM_OpenAndSave)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

static void BM_OpenAndSaveLfAndTabs(benchmark::State& state)
{
    OpenAndSave(state, LfAndTabsFile());
}
BENCHMARK(BM_OpenAndSaveLfAndTabs)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The half-Russian text in another encoding (with its byte-order mark), opened as found and
// saved unchanged.
static void BM_OpenAndSaveCp1251(benchmark::State& state)
{
    static const QString path = MakeTestFile(true, false, os2::TextEncoding::Cp1251);
    OpenAndSave(state, path);
}
BENCHMARK(BM_OpenAndSaveCp1251)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

static void BM_OpenAndSaveUtf16(benchmark::State& state)
{
    static const QString path = MakeTestFile(true, false, os2::TextEncoding::Utf16LeBom);
    OpenAndSave(state, path);
}
BENCHMARK(BM_OpenAndSaveUtf16)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

static void BM_CaretSteps(benchmark::State& state)
{
    TEditor2& e = LoadedEditor();
    e.GotoPos({900000, 20});
    int i = 0;
    SlowestStep slowest(state);
    for (auto _ : state) {
        slowest.Start();
        e.CaretStep = 1;
        switch (i++ % 12) {
        case 0: CaretCommand(e, [&] { return e.StepDown(); }); break;
        case 1: CaretCommand(e, [&] { return e.StepRight(); }); break;
        case 2: CaretCommand(e, [&] { return e.StepUp(); }); break;
        case 3: CaretCommand(e, [&] { return e.StepLeft(); }); break;
        case 4: CaretCommand(e, [&] { return e.StepPageDown(); }); break;
        case 5: CaretCommand(e, [&] { return e.StepPageUp(); }); break;
        case 6: CaretCommand(e, [&] { return e.StepWordRight(); }); break;
        case 7: CaretCommand(e, [&] { return e.StepWordLeft(); }); break;
        case 8: CaretCommand(e, [&] { return e.StepEnd(); }); break;
        case 9: CaretCommand(e, [&] { return e.StepHome(); }); break;
        case 10: CaretCommand(e, [&] { return e.StepScrollTowardsEnd(); }); break;
        case 11: CaretCommand(e, [&] { return e.StepScrollTowardsStart(); }); break;
        }
        slowest.Stop();
    }
    state.counters["rows_painted_per_step"] = benchmark::Counter(e.RowsPainted(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CaretSteps)->Unit(benchmark::kMicrosecond);

// Each character starts a new undo record here (the worst case: a run of typing shares one).
static void BM_TypingAtLine900000(benchmark::State& state)
{
    TEditor2& e = LoadedEditor();
    e.GotoPos({900000, 10});
    const QChar c(u'a');
    SlowestStep slowest(state);
    for (auto _ : state) {
        slowest.Start();
        e.BeforeEdit();
        e.SaveLines(e.CaretLine, e.CaretLine);
        e.SetAction(uaInsertChar);
        if (!e.InsertText(e.CaretPos.Column, QStringView(&c, 1)))
            e.DeleteText(10, 200);
        e.CaretStep = 1;
        e.StepRight();
        e.RedoList.Clear();
        e.RedrawCaretRow();
        e.repaint();
        e.SetAction(uaNone);
        slowest.Stop();
    }
}
BENCHMARK(BM_TypingAtLine900000)->Unit(benchmark::kMicrosecond);

static void BM_GotoPosMiddle(benchmark::State& state)
{
    TEditor2& e = LoadedEditor();
    int i = 0;
    SlowestStep slowest(state);
    for (auto _ : state) {
        slowest.Start();
        e.GotoPos({(i++ % 2) ? 600000 : 1100000, 5});
        e.repaint();
        slowest.Stop();
    }
}
BENCHMARK(BM_GotoPosMiddle)->Unit(benchmark::kMicrosecond);

// Shift+Down with the whole text selected: the caret on the block's first line drags the
// begin down one line.
static void BM_ShiftDownWholeTextSelected(benchmark::State& state)
{
    TEditor2& e = LoadedEditor();
    e.GotoPos({1, 1});
    e.SetBlockBegin(e.FirstLine(), 1);
    e.SetBlockEnd(e.LastLine(), e.LineLength(e.LastLine()) + 1);
    SlowestStep slowest(state);
    for (auto _ : state) {
        slowest.Start();
        e.SaveCaretOnce();
        e.SetAction(uaCaret);
        const int oldRow = e.CaretScreenPos.Row;
        bool redraw = e.AnchorBlock();
        TNodePos at;
        e.CaretAnchorPos(at);
        TNodePos* moving = at == e.BlockEnd ? &e.BlockEnd : at == e.BlockBegin ? &e.BlockBegin : nullptr;
        if (moving) {
            redraw |= e.StepDown();
            e.CaretAnchorPos(*moving);
        }
        e.OrderBlockEnds();
        e.MarkBlockLines();
        e.BlockVisible = true;
        if (redraw)
            e.RedrawRows(0, 0);
        else
            e.RedrawRows(oldRow, e.CaretScreenPos.Row);
        e.repaint();
        slowest.Stop();
        state.PauseTiming();
        if (e.NumberOf(e.BlockEnd.Line) != e.LineCount())
            state.SkipWithError("the block lost its end");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShiftDownWholeTextSelected)->Unit(benchmark::kMicrosecond);

// A block of a million lines deleted and taken back: the undo relinks the lines the delete
// moved into its record, without copying them.
static void BM_UndoMillionLineBlockDelete(benchmark::State& state)
{
    TEditor2& e = LoadedEditor();
    constexpr int First = 100000;
    constexpr int Count = 1000000;
    QElapsedTimer deleting;
    qint64 deleteNs = 0;
    SlowestStep slowest(state);
    for (auto _ : state) {
        state.PauseTiming();
        e.GotoPos({First, 1});
        e.SetBlockBegin(e.LineNodeOf(First), 1);
        e.SetBlockEnd(e.LineNodeOf(First + Count), 1);
        deleting.start();
        e.DeleteBlock();
        deleteNs = std::max(deleteNs, deleting.nsecsElapsed());
        e.repaint();
        if (e.LineCount() != LineTotal + 1 - Count)
            state.SkipWithError("the block was not deleted");
        state.ResumeTiming();

        slowest.Start();
        e.Undo();
        e.repaint();
        slowest.Stop();

        state.PauseTiming();
        if (e.LineCount() != LineTotal + 1 || e.CaretPos.Line != First)
            state.SkipWithError("the undo did not bring the lines back");
        e.UndoList.Clear();
        e.RedoList.Clear();
        state.ResumeTiming();
    }
    state.counters["delete_ms"] = double(deleteNs) / 1e6;
}
BENCHMARK(BM_UndoMillionLineBlockDelete)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Replace-all over the whole text, as the replace dialog's button runs it, without
// questions: 100,000 places. One undo step takes all of it back (timed as undo_ms).
static void BM_ReplaceAll100000(benchmark::State& state)
{
    TEditor2& e = LoadedEditor();
    const QString first = e.GetLineText(1);
    QElapsedTimer undoing;
    qint64 undoNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.GotoPos({1, 1});
        e.UndoList.Clear();
        state.ResumeTiming();

        e.DoReplace(Needle, QStringLiteral("pin"), 0, 0, 0, 0, false, true);
        e.repaint();

        state.PauseTiming();
        const TUndoRecord* record = e.UndoList.Newest();
        if (!record || record->Texts.size() != size_t(LineTotal / NeedleEvery))
            state.SkipWithError("not every place was replaced into one record");
        undoing.start();
        e.Undo();
        e.repaint();
        undoNs = std::max(undoNs, undoing.nsecsElapsed());
        if (e.GetLineText(1) != first || e.LineCount() != LineTotal + 1)
            state.SkipWithError("one undo did not bring the text back");
        e.RedoList.Clear();
        state.ResumeTiming();
    }
    state.counters["undo_ms"] = double(undoNs) / 1e6;
}
BENCHMARK(BM_ReplaceAll100000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Typing into the 100 MiB text, a key every 5 ms for 3 s, while its recovery copies are written:
// the longest time between two keys handled. The steady typing makes a copy due every second
// (the clock 30 times as fast: at the latest 30 s after the first change not in a copy). Three
// ways, in alternating order each round: each copy encoded and written on the window's thread;
// the text taken as it stands (TextSnapshot) and written by the copy writer's thread, the
// snapshot's memory readied by that thread at the first key (as the editor does); and the same
// without readying, so that the first snapshot touches its fresh memory on the window's thread.
// Each round opens the text anew, so that its first copy counts; five rounds; the counters are
// the worst and the median round of each way, and the time of one snapshot.
namespace {

struct TypingRound {
    qint64 longestGapMs = 0;
    int copies = 0;
};

enum class CopyWay { OnWindowThread, ByWriter, ByWriterUnprepared };

// A window of its own each round, just opened: its first copy is in the round.
TypingRound TypeWhileCopiesAreWritten(CopyWay way)
{
    auto window = std::make_unique<TEditor2>();
    TEditor2& editor = *window;
    editor.resize(800, 600);
    editor.show();
    QCoreApplication::processEvents();
    TNodePos end;
    editor.InsertTextFile(os2::FromHostPath(TestFile()), false, end);
    editor.GotoPos({600000, 10});
    editor.setFocus();
    QCoreApplication::processEvents();
    malloc_trim(0);
    QTemporaryDir folder;
    auto writer = way != CopyWay::OnWindowThread ? std::make_shared<qor::TRecoveryCopyWriter>() : nullptr;
    qor::TDocumentRecovery recovery(
        os2::FromHostPath(folder.path()), QStringLiteral("bench"),
        [&editor]() -> std::optional<qor::TRecoveryContent> {
            qor::TRecoveryContent content;
            content.copy.document = QStringLiteral("Untitled.txt");
            content.text = editor.TextSnapshot();
            return content;
        },
        nullptr, writer);
    // As the editor's frame does.
    if (way != CopyWay::ByWriterUnprepared)
        recovery.PrepareWith([&editor] { return editor.SnapshotPreparation(); });
    editor.TextChanged = [&recovery] { recovery.Changed(); };
    TypingRound round;
    QElapsedTimer clock;
    qint64 last = 0;
    QEventLoop loop;
    QTimer typist;
    typist.setInterval(5);
    int keys = 0;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        // Lines of 40 characters: a full line would refuse the keys.
        const bool newLine = ++keys % 41 == 0;
        QKeyEvent press(QEvent::KeyPress, newLine ? Qt::Key_Return : Qt::Key_X, Qt::NoModifier,
                        newLine ? QStringLiteral("\r") : QStringLiteral("x"));
        QCoreApplication::sendEvent(&editor, &press);
        const qint64 now = clock.elapsed();
        round.longestGapMs = std::max(round.longestGapMs, now - last);
        last = now;
        if (now > 3000)
            loop.quit();
    });
    clock.start();
    typist.start();
    loop.exec();
    typist.stop();
    editor.TextChanged = nullptr;
    while (recovery.WritePending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    round.copies = int(QDir(folder.path()).entryList(QDir::Files).size());
    return round;
}

} // namespace

static void BM_TypingWhileRecoveryCopiesAreWritten(benchmark::State& state)
{
    constexpr int Rounds = 5;
    constexpr CopyWay Ways[] = {CopyWay::OnWindowThread, CopyWay::ByWriter, CopyWay::ByWriterUnprepared};
    constexpr int WayCount = int(std::size(Ways));
    qputenv("QOR_FAST_CLOCK", "30");
    std::vector<double> longest[WayCount];
    for (auto _ : state) {
        for (int i = 0; i < Rounds; ++i) {
            for (int w = 0; w < WayCount; ++w) {
                const int way = (w + i) % WayCount;
                const TypingRound round = TypeWhileCopiesAreWritten(Ways[way]);
                if (round.copies != 1)
                    state.SkipWithError("a round wrote no copy");
                longest[way].push_back(double(round.longestGapMs));
            }
        }
    }
    qunsetenv("QOR_FAST_CLOCK");
    // A snapshot once its memory is there: what each copy after the first costs the window.
    TEditor2& editor = LoadedEditor();
    benchmark::DoNotOptimize(editor.TextSnapshot());
    QElapsedTimer snapshot;
    snapshot.start();
    benchmark::DoNotOptimize(editor.TextSnapshot());
    const char* const names[] = {"on_window_thread", "by_writer", "by_writer_unprepared"};
    for (int way = 0; way < WayCount; ++way) {
        std::vector<double>& gaps = longest[way];
        std::sort(gaps.begin(), gaps.end());
        state.counters[std::string("longest_gap_ms_") + names[way]] = gaps.back();
        state.counters[std::string("median_longest_gap_ms_") + names[way]] = gaps[gaps.size() / 2];
    }
    state.counters["snapshot_ms"] = double(snapshot.nsecsElapsed()) / 1e6;
}
BENCHMARK(BM_TypingWhileRecoveryCopiesAreWritten)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
