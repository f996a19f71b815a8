#pragma once
// The copier's job list: what the file manager writes for a copy, move or delete, and what
// the copier reads. One writer and one reader, here.
//
//   line 1   the number of job lines (line 3 on), in decimal
//   line 2   the destination folder, ending with "\" ("" for a delete)
//   line 3.. for each entry of the case, in order: "f " and its full path (a file, a link,
//            or nothing there), or "b " and its full path (a folder), followed by the
//            folder's content: "f " and the path, relative to the entry, of each file
//            directly in it, then for each subfolder "d " and its relative path, followed at
//            once by that subfolder's own content (depth first); an entry's own line may be
//            followed at once by "r " (the entry replaces what has its name in the
//            destination, whatever the overwrite flag says) or "k " (where its name is taken,
//            the entry goes under the first free of "name (2)", "name (3)" ...: both are kept)
//
// Every line ends with CR LF; the texts are UTF-8 and are never cut. Links are content like
// files: a folder is entered only when it is one, never through a link, so a link to an
// ancestor cannot make the list endless. A name holding CR or LF would write lines of its
// own, and a relative path that begins like a drive ("c:\x") would read as another entry:
// a list that holds one is not written (the entry is named instead).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <iterator>

namespace brenvik {

// The operation codes of the copier's command line.
inline const QString JobCopy = QStringLiteral("0");
inline const QString JobMove = QStringLiteral("1");
inline const QString JobDelete = QStringLiteral("2");

// The copier's parameters: the operation, the overwrite flag ("1" replaces existing files),
// the title; one blank between them, the title may hold blanks.
QString CopierParameters(const QString& op, const QString& overwrite, const QString& title);

// The environment variable that names the job list, a file of the user's private
// temporary folder, to the copier.
inline constexpr char JobListVariable[] = "QOR_JOB_LIST";

// Whether a text begins like a full path of a drive: a letter, ":" and "\".
bool IsDrivePath(QStringView text);

// What an entry does where its name is taken in the destination.
enum class TNameTaken {
    AsTheJobSays, // the overwrite flag decides
    Replace,      // the entry replaces it (a folder there takes the content, its files replaced)
    KeepBoth,     // the entry goes under the first free numbered name (os2::NumberedName)
};

struct TJobLines {
    QStringList Lines;
    // The first path whose name cannot stand in a job line ("" when every name can).
    QString Unwritable;
    // The gathering was told to stop.
    bool Stopped = false;
    bool Complete() const { return Unwritable.isEmpty() && !Stopped; }
};

// Asked at every folder entered; false stops the gathering.
using TJobGatherCheck = std::function<bool()>;

// Appends the content lines of the folder Folder + "\" + Relative (Relative is "" or ends
// with "\"). False when a name cannot be written (job->Unwritable) or the check said stop.
bool ListFolderJobs(const QString& Folder, const QString& Relative, TJobLines* job,
                    const TJobGatherCheck& keepGoing = {});

// The job lines of the case's entries, in order. An entry that is not a full path is made
// one against the current folders.
// `taken`, when not empty, holds each entry's rule, in the entries' order.
TJobLines GatherJobLines(const QStringList& entries, const TJobGatherCheck& keepGoing = {},
                         const QVector<TNameTaken>& taken = {});

// The list's bytes.
QByteArray JobListBytes(const QString& destination, const QStringList& lines);

// The list as the copier reads it.
struct TJobContent {
    bool Folder = false; // a "d" line
    QString Relative;    // names joined by "\"
};
struct TJobList;

// The content lines of a folder entry. A large folder has a line for each of its files, and
// a move on one drive never looks at them: they stay the list's own bytes until one is asked.
class TJobContentLines {
public:
    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    TJobContent at(qsizetype i) const;
    TJobContent operator[](qsizetype i) const { return at(i); }

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TJobContent;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = TJobContent;
        const_iterator(const TJobContentLines* lines, qsizetype i) : m_of(lines), m_i(i) {}
        TJobContent operator*() const { return m_of->at(m_i); }
        const_iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_i == other.m_i; }
        bool operator!=(const const_iterator& other) const { return m_i != other.m_i; }

    private:
        const TJobContentLines* m_of;
        qsizetype m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    friend bool ParseJobList(const QByteArray& bytes, TJobList* list, int* badLine);
    QByteArray m_bytes;          // the whole list, shared
    QVector<qsizetype> m_starts; // where each content line of the list begins, shared
    qsizetype m_first = 0;       // the entry's first line in m_starts
    qsizetype m_count = 0;
};

struct TJobEntry {
    bool Folder = false; // a "b" line
    QString Path;
    TJobContentLines Content;
    TNameTaken Taken = TNameTaken::AsTheJobSays;
};
struct TJobList {
    QString Destination;
    QVector<TJobEntry> Entries;
    int LineCount = 0; // job lines: the entries' and their content's, not their rules'
};

// False when the bytes are no complete job list: the count does not match, a line lacks
// its end or its mark, content stands outside a folder entry, a rule follows anything but
// an entry's own line, a relative path holds an empty, "." or ".." name, or a text is no
// UTF-8. *badLine (from 1) is the line at fault.
// The folder entries' content lines keep the bytes (shared; lent bytes, QByteArray::fromRawData,
// are copied), read when a line is asked for.
bool ParseJobList(const QByteArray& bytes, TJobList* list, int* badLine = nullptr);

} // namespace brenvik
