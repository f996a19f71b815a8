#pragma once
// Nuvap, the power-management tool: its one object. Everything it writes is a numbered
// message from its message file; every failure ends the run with the number of the
// message that names it.

#include "power-tool/ApmDriver.h"
#include "platform/os/Clock.h"
#include "power-tool/MessageFormat.h"
#include "platform/os/Os2Types.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace nuvap {

// An error raised inside the tool: the number of the message naming it, and the exit code.
struct ErrorNumber {
    int number;
};

// What FindOption found.
struct OptionValue {
    enum Kind {
        None,    // the option is not there
        Found,   // the option is there (no value wanted)
        NoValue, // a value was wanted, but nothing follows the option
        Value,   // the value of the first occurrence
    };
    Kind kind = None;
    QByteArray value;
};

class PowerTool {
public:
    enum Flags : uint32_t {
        Verbose = 0x1,
        Ready = 0x10,
        Standby = 0x20,
        Suspend = 0x40,
        Poweroff = 0x80,
        PoweroffMinus = 0x100, // /Poweroff-
        PoweroffPlus = 0x200,  // /Poweroff+
        Poweron = 0x400,
        BIOS = 0x1000,
        All = 0x2000,
        Display = 0x4000,
        Disk = 0x8000,
        Parallel = 0x10000,
        Serial = 0x20000,
        Schedule = 0x100000,
        CustomMessageFile = 0x1000000,
        Force = 0x4000000,
    };
    static constexpr uint32_t ActionMask = 0x7F0;
    static constexpr uint32_t DeviceMask = 0x3F000;
    static constexpr uint32_t PoweroffMask = 0x380;

    // The longest message file path (the 260-byte path field without its zero).
    static constexpr int MaxPathBytes = 259;

    // Everything the tool writes goes to the file descriptor `output`, standard output unless
    // a test gives another.
    PowerTool(int argc, char** argv, PowerSystem& system, int output = 1);
    ~PowerTool();
    PowerTool(const PowerTool&) = delete;
    PowerTool& operator=(const PowerTool&) = delete;

    // Message file paths, argument text and system version; once, before any output.
    void InitPaths();
    // Writes message `number` with `count` (0, 1 or 2) of the arguments; never fails.
    void ShowMessage(int number, int count = 0, const MessageArg& a1 = {}, const MessageArg& a2 = {});

    // Command line and flow.
    void Run();
    OptionValue FindOption(const char* name, bool wantsValue = false);
    void ParseOptions();

    // Driver requests and actions.
    void Execute();
    void WaitOrSetResume();
    void PerformAction();
    void Countdown(int seconds);
    void ShowDriverError(os2::APIRET rc, uint16_t status);

    int exitCode() const { return m_exitCode; }
    uint32_t flags() const { return m_flags; }
    const os2::DATETIME& schedule() const { return m_schedule; }
    QString defaultMessageFile() const { return m_defaultMessageFile; }
    QString selectedMessageFile() const { return m_selectedMessageFile; }

    // Test seams: the program's own path (OS/2 form) and argument text instead of the
    // process's.
    void InitPaths(const QString& modulePath, const QByteArray& argumentText);

    // The default message file of a program: its file name with everything from the
    // name's last "." replaced by "Us.msg", or with "Us.msg" added when it has no ".".
    static QString DefaultMessageFileFor(const QString& programPath);
    // A message file path with the language code in place of the two letters before the
    // name's last "."; "" when the name has no room for it.
    static QString LanguageFile(const QString& path, const QByteArray& code);
    // A language code: 1 to 16 letters, digits, "_" or "-".
    static bool IsLanguageCode(const QByteArray& code);
    // The raw argument text behind the program name, rebuilt from an argument list:
    // arguments joined by blanks, one that holds a blank or is empty put in double quotes.
    static QByteArray ArgumentText(int argc, char** argv);

private:
    void write(const QByteArray& bytes);
    void readSchedule(const QByteArray& value);
    bool request(os2::ULONG function, QByteArray* params, os2::APIRET* rc, uint16_t* status);

    int m_exitCode = 0;
    int m_output = 1;
    int m_argc = 0;
    char** m_argv = nullptr;
    QByteArray m_argumentText; // as received; FindOption works on a fresh copy each time
    QByteArray m_argumentCopy;
    uint32_t m_flags = 0;
    QString m_defaultMessageFile;
    QString m_selectedMessageFile;
    QByteArray m_outputText;
    os2::ULONG m_systemVersion[2] = {0, 0};
    std::unique_ptr<ApmDriver> m_driver;
    os2::DATETIME m_schedule;

    PowerSystem& m_system;
    // What the driver's power information said.
    uint16_t m_interfaceVersion = 0;
};

// The program's main entry: runs the tool and returns the exit code.
int NuvapMain(int argc, char** argv, PowerSystem& system);
// NuvapMain's run of a tool whose paths are set: Run, and the exit code it ends with.
int RunTool(PowerTool& tool);

} // namespace nuvap
