// Typing: one keystroke in the applicant form's memo and in the Options
// dialog's memo, each holding 1 MiB of text, against a bare QPlainTextEdit
// of the same size, font and text (in a window of its own, wrapping its
// lines as the memo does, with no handler, no style sheet and no scroll
// bars, as the memo has none): what the program's own memo adds. With the
// caret at the end of the text (where the user goes on typing after a
// paste) and at its start. The same memo empty, and holding 4 KiB with the
// caret at the start, show what is owed to the size of the text and what to
// the screenful: figures without budgets of their own.
// The real windows, on the offscreen platform; a keystroke is the key's
// press and release sent to the memo and everything the program then does
// (the handler that reads the memo into the sheet, the repaint). Each
// iteration types a letter and erases it again, so that the memo holds the
// same text all along; the figure is the cost of one keystroke, half of that.
//
// The budgets are judged on the instructions of a keystroke, at the end of
// the text and at its start, counted under callgrind (valgrind), which stay
// the same however busy the machine is: typing_bench runs itself under
// callgrind once for each of the four memos and each place of the caret
// (typing_bench --count MEMO end). Without valgrind the times are judged
// instead.

#include "budget.h"

#include "Options.h"
#include "field_memo.h"
#include "St_form.h"
#include "flow.h"
#include "platform.h"
#include "sheet.h"
#include "exception_net.h"
#include "window_layer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/wait.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

namespace kelto::bench {
namespace {

constexpr int OptionsRequestPage = 5;

// Text in lines of 64 characters, as pasted from somewhere: `size`
// characters of it.
QString Lines(qsizetype size)
{
    QString line = QStringLiteral("The quick brown fox jumps over the lazy dog; a line of the text.");
    line.truncate(63);
    line += u'\n';
    QString all;
    while (all.size() < size)
        all += line;
    all.truncate(size);
    return all;
}

constexpr qsizetype OneMiB = 1024 * 1024;
// Enough to fill the memo, and more, but nothing like 1 MiB.
constexpr qsizetype FourKiB = 4 * 1024;

QPlainTextEdit *ApplicantMemo() { return Main_Form->Memo1; }

QPlainTextEdit *OptionsMemo()
{
    auto *memo = Options_Form->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    if (memo == nullptr) {
        std::fprintf(stderr, "the Options dialog has no Memo1\n");
        std::exit(2);
    }
    return memo;
}

// A bare QPlainTextEdit, a window of its own, of the memo's size and font,
// wrapping as the memo does. Its text area is the memo's: the same frame and
// room around the text, so that its lines wrap at the same width and a
// keystroke lays out and draws the same glyphs.
class BareEdit : public QPlainTextEdit {
public:
    explicit BareEdit(const QPlainTextEdit *memo)
    {
        if (const auto *field = qobject_cast<const FieldMemo *>(memo))
            setViewportMargins(field->TextMargins());
    }
};

QPlainTextEdit *BareLike(const QPlainTextEdit *memo)
{
    auto *bare = new BareEdit(memo);
    bare->setObjectName(QStringLiteral("Bare") + memo->objectName());
    bare->setFixedSize(memo->size());
    bare->setFont(memo->font());
    bare->setFrameStyle(memo->frameStyle());
    bare->setLineWidth(memo->lineWidth());
    bare->setLineWrapMode(memo->lineWrapMode());
    bare->setWordWrapMode(memo->wordWrapMode());
    bare->setVerticalScrollBarPolicy(memo->verticalScrollBarPolicy());
    bare->setHorizontalScrollBarPolicy(memo->horizontalScrollBarPolicy());
    return bare;
}

QPlainTextEdit *BareApplicantMemo()
{
    static QPlainTextEdit *const bare = BareLike(ApplicantMemo());
    return bare;
}

QPlainTextEdit *BareOptionsMemo()
{
    static QPlainTextEdit *const bare = BareLike(OptionsMemo());
    return bare;
}

Application *TheApplication = nullptr;

// How many bytes of the memo the sheet (or the option slot) holds.
std::size_t Stored(const QPlainTextEdit *memo)
{
    return memo == Main_Form->Memo1 ? TheApplication->Sheet(10).Value.length()
                                    : TheApplication->Slot(OptionSlotCount).Mark.length();
}

bool IsBare(const QPlainTextEdit *memo) { return memo->objectName().startsWith("Bare"); }

enum class Caret { AtEnd, AtStart };

// The memo with this text, shown, with the keyboard and the caret at the
// end of its text, where the user goes on typing, or at its start.
void Prepare(QPlainTextEdit *memo, const QString &text, Caret caret)
{
    QWidget *window = memo->window();
    window::Show(window);
    if (window == Options_Form)
        Options_Form->TabSet->setCurrentIndex(OptionsRequestPage);
    QApplication::setActiveWindow(window);
    memo->setPlainText(text);
    memo->setFocus(Qt::OtherFocusReason);
    memo->moveCursor(caret == Caret::AtStart ? QTextCursor::Start : QTextCursor::End);
    QApplication::processEvents();
    if (!memo->isVisible()) {
        std::fprintf(stderr, "the memo %s is not shown\n", qPrintable(memo->objectName()));
        std::exit(2);
    }
}

void Type(benchmark::State &state, QPlainTextEdit *(*memoOf)(), qsizetype size, Caret caret)
{
    QPlainTextEdit *memo = memoOf();
    Prepare(memo, Lines(size), caret);
    const int length = memo->document()->characterCount();
    for (auto _ : state) {
        QTest::keyClick(memo, Qt::Key_A);
        QApplication::processEvents();
        QTest::keyClick(memo, Qt::Key_Backspace);
        QApplication::processEvents();
    }
    // Both keys reached the memo, and the sheet holds the memo's start.
    const std::size_t expected = std::min<std::size_t>(static_cast<std::size_t>(size) + size / 63, 255);
    if (memo->document()->characterCount() != length || (!IsBare(memo) && Stored(memo) != expected))
        state.SkipWithError("the keystrokes did not reach the memo and the sheet");
    state.SetItemsProcessed(2 * state.iterations());
    memo->clear();
    window::Close(memo->window());
    QApplication::processEvents();
}

#define KELTO_TYPING_BENCHMARKS(Memo)                                                                 \
    void Memo##Empty(benchmark::State &state) { Type(state, Memo, 0, Caret::AtEnd); }                 \
    void Memo##1MiBAtEnd(benchmark::State &state) { Type(state, Memo, OneMiB, Caret::AtEnd); }        \
    void Memo##1MiBAtStart(benchmark::State &state) { Type(state, Memo, OneMiB, Caret::AtStart); }    \
    void Memo##4KiBAtStart(benchmark::State &state) { Type(state, Memo, FourKiB, Caret::AtStart); }   \
    BENCHMARK(Memo##Empty)->Unit(benchmark::kMicrosecond)->MinTime(0.2);                              \
    BENCHMARK(Memo##1MiBAtEnd)->Unit(benchmark::kMicrosecond)->MinTime(0.2);                          \
    BENCHMARK(Memo##1MiBAtStart)->Unit(benchmark::kMicrosecond)->MinTime(0.2);                        \
    BENCHMARK(Memo##4KiBAtStart)->Unit(benchmark::kMicrosecond)->MinTime(0.2)

KELTO_TYPING_BENCHMARKS(ApplicantMemo);
KELTO_TYPING_BENCHMARKS(OptionsMemo);

#define KELTO_BARE_TYPING_BENCHMARKS(Memo)                                                            \
    void Memo##1MiBAtEnd(benchmark::State &state) { Type(state, Memo, OneMiB, Caret::AtEnd); }        \
    void Memo##1MiBAtStart(benchmark::State &state) { Type(state, Memo, OneMiB, Caret::AtStart); }    \
    BENCHMARK(Memo##1MiBAtEnd)->Unit(benchmark::kMicrosecond)->MinTime(0.2);                          \
    BENCHMARK(Memo##1MiBAtStart)->Unit(benchmark::kMicrosecond)->MinTime(0.2)

KELTO_BARE_TYPING_BENCHMARKS(BareApplicantMemo);
KELTO_BARE_TYPING_BENCHMARKS(BareOptionsMemo);

// The keystrokes counted under callgrind, after as many not counted.
constexpr int CountedIterations = 40;

// typing_bench --count MEMO [start]: types at the end of the memo holding
// 1 MiB, or at its start, counting only the keystrokes' instructions.
int Count(const char *name, Caret caret)
{
    QPlainTextEdit *(*memoOf)() = nullptr;
    if (std::strcmp(name, "ApplicantMemo") == 0)
        memoOf = ApplicantMemo;
    else if (std::strcmp(name, "OptionsMemo") == 0)
        memoOf = OptionsMemo;
    else if (std::strcmp(name, "BareApplicantMemo") == 0)
        memoOf = BareApplicantMemo;
    else if (std::strcmp(name, "BareOptionsMemo") == 0)
        memoOf = BareOptionsMemo;
    if (memoOf == nullptr)
        return 2;
    QPlainTextEdit *memo = memoOf();
    Prepare(memo, Lines(OneMiB), caret);
    const int length = memo->document()->characterCount();
    for (int counted = 0; counted < 2; ++counted) {
        if (counted)
            CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < CountedIterations; ++i) {
            QTest::keyClick(memo, Qt::Key_A);
            QApplication::processEvents();
            QTest::keyClick(memo, Qt::Key_Backspace);
            QApplication::processEvents();
        }
        if (counted)
            CALLGRIND_STOP_INSTRUMENTATION;
    }
    return memo->document()->characterCount() == length ? 0 : 1;
}

// The instructions of one keystroke at the end (or the start) of the memo
// holding 1 MiB, from a run of this program under callgrind; -1 without
// valgrind.
double CountedKeystroke(const char *self, const char *memo, Caret caret)
{
    char log[] = "/tmp/kelto-typing-XXXXXX";
    const int fd = mkstemp(log);
    if (fd < 0)
        return -1;
    close(fd);
    const std::string logOption = std::string("--log-file=") + log;
    const pid_t child = fork();
    if (child == 0) {
        execlp("valgrind", "valgrind", "--tool=callgrind", "--instr-atstart=no", "--callgrind-out-file=/dev/null",
               logOption.c_str(), self, "--count", memo, caret == Caret::AtStart ? "start" : "end",
               static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    double instructions = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        if (FILE *file = std::fopen(log, "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, file)) {
                if (const char *collected = std::strstr(line, "Collected : "))
                    instructions = std::atof(collected + std::strlen("Collected : ")) / (2.0 * CountedIterations);
            }
            std::fclose(file);
        }
    }
    std::remove(log);
    return instructions;
}

} // namespace
} // namespace kelto::bench

int main(int argc, char **argv)
{
    using namespace kelto;
    using namespace kelto::bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform says at every showing that it cannot raise a
    // window; that is no news here.
    static const QtMessageHandler qtHandler = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (!message.startsWith(QLatin1String("This plugin does not support")))
            qtHandler(type, context, message);
    });
    KeltoApplication app(argc, argv);
    Application application;
    Windows windows(application, SystemPlatform());

    TheApplication = &application;
    if (argc == 4 && std::strcmp(argv[1], "--count") == 0)
        return Count(argv[2], std::strcmp(argv[3], "start") == 0 ? Caret::AtStart : Caret::AtEnd);

    const char *self = argv[0];
    return RunWithBudgets(argc, argv, 7, [self](const MedianReporter &medians, Budgets &budgets) {
        // Each iteration is two keystrokes.
        const auto keystroke = [&](const std::string &name) { return medians.MedianNs(name) / 2; };
        for (const std::string memo : {"ApplicantMemo", "OptionsMemo"}) {
            const std::string what = memo == "ApplicantMemo" ? "the applicant form's memo" : "the Options dialog's memo";
            const std::string bare = "a bare QPlainTextEdit of its size, font and text";
            for (const std::string caret : {"End", "Start"}) {
                const std::string figure = "a keystroke at the " + (caret == "End" ? std::string("end") : "start")
                                           + " of " + what + " holding 1 MiB";
                const double ns = keystroke(memo + "1MiBAt" + caret);
                const Caret at = caret == "End" ? Caret::AtEnd : Caret::AtStart;
                const double counted = CountedKeystroke(self, memo.c_str(), at);
                const double bareCounted = CountedKeystroke(self, ("Bare" + memo).c_str(), at);
                // At the start as at the end, the memo may cost what a bare
                // edit costs and no more than 5 % beside.
                if (counted > 0 && bareCounted > 0) {
                    budgets.RatioOfCounts(figure, counted, bare, bareCounted, 1.05);
                    budgets.Note(figure, ns, bare + ", in time", keystroke("Bare" + memo + "1MiBAt" + caret));
                } else {
                    budgets.Ratio(figure, ns, bare, keystroke("Bare" + memo + "1MiBAt" + caret), 1.05);
                }
                budgets.Note(figure, ns, "the empty memo", keystroke(memo + "Empty"));
            }
            // What the start costs is the memo's screenful of text being
            // laid out and painted again, whatever lies below it.
            budgets.Note("a keystroke at the start of " + what + " holding 1 MiB", keystroke(memo + "1MiBAtStart"),
                         "the same memo holding 4 KiB", keystroke(memo + "4KiBAtStart"));
        }
    });
}
