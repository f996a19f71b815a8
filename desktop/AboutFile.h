#pragma once
// The desktop's about text "~ABOUT": the product and the running system in ten lines, which
// the library's about box shows on its first tab.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace wex {

// What the about text tells of the system.
struct TSystemFacts {
    uint64_t VersionMajor = 0;
    uint64_t VersionMinor = 0;
    uint64_t BootDrive = 0;   // 1 for A, 3 for C
    uint64_t TotalMemory = 0; // bytes
    QString DecimalSeparator = QStringLiteral(".");
    int ScreenWidth = 0;
    int ScreenHeight = 0;
};

// The system's values now, with the screen size the caller measured.
TSystemFacts QuerySystemFacts(int screenWidth, int screenHeight);

// The ten lines, with the texts translated now. Memory is counted in whole mebibytes of the
// 64-bit total, so machines of 4 GiB and more show what they have.
QStringList AboutFileLines(const TSystemFacts& facts);

// The about text written for one showing of the about box: program folder + "~ABOUT",
// replaced whole; when the program folder cannot take it, a file of the user's private
// temporary folder, removed again when this object goes. Path() is "" when neither could
// be written: the box then shows no stale text.
class TAboutFile {
public:
    TAboutFile(const QString& programFolder, const QStringList& lines);
    ~TAboutFile();
    TAboutFile(const TAboutFile&) = delete;
    TAboutFile& operator=(const TAboutFile&) = delete;

    QString Path() const { return m_path; }

private:
    QString m_path;
    QString m_temporaryName; // in the private temporary folder
};

} // namespace wex
